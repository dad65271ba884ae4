#pragma once
// The native plugin on the desktop: the capture flag is remembered, the
// recording state comes from the device profile (and setCaptured), contacts
// come from the profile, and the SMS retriever delivers the profile's SMS a
// moment after listening starts.

#include "core/TimeSource.h"
#include "platform/NativePlugin.h"

class DesktopNativePlugin : public NativePlugin {
  Q_OBJECT
 public:
  void setAntiScreenCaptureFlag() override { captureFlag_ = true; }
  void unsetAntiScreenCaptureFlag() override { captureFlag_ = false; }
  void SetActivity() override {}
  void startRecordingDetection() override;
  bool isCaptured() override;
  std::optional<QString> GetPhoneNumberListJsonString() override;
  void launchSmsBroadcastActivityLaunch() override;
  void callUnregisterReceiver() override;

  bool captureFlag() const { return captureFlag_; }
  // Simulates recording starting or stopping (reported once detection runs).
  void setCaptured(bool captured);

 private:
  bool captureFlag_ = false;
  bool detecting_ = false;
  std::optional<bool> captured_;
  // The state the detector last reported (or found when it started): a
  // change of the device profile alone must not swallow the next report.
  bool reported_ = false;
  TimeSource::TimerId smsTimer_ = 0;
};
