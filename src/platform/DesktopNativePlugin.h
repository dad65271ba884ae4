#pragma once
// The native plugin on the desktop: the capture flag is remembered, the
// recording state comes from the device profile (and setCaptured), contacts
// come from the profile, and the SMS retriever receives, while it listens,
// the profile's SMS a moment after listening starts, an SMS handed to
// DeliverSms, or what the SMS inbox (the simulated phone network, set by the
// application's wiring) hands over when asked once a second.

#include <functional>

#include "core/TimeSource.h"
#include "platform/NativePlugin.h"

class DesktopNativePlugin : public NativePlugin {
  Q_OBJECT
 public:
  // Asked while the retriever listens; calls deliver with the text of an SMS
  // that reached this device since the last ask (or not at all).
  using SmsInbox = std::function<void(std::function<void(const QString& text)> deliver)>;
  static void SetSmsInbox(SmsInbox inbox);
  static constexpr qint64 InboxPollMs = 1000;

  void setAntiScreenCaptureFlag() override { captureFlag_ = true; }
  void unsetAntiScreenCaptureFlag() override { captureFlag_ = false; }
  void SetActivity() override {}
  void startRecordingDetection() override;
  bool isCaptured() override;
  std::optional<QString> GetPhoneNumberListJsonString() override;
  void launchSmsBroadcastActivityLaunch() override;
  void callUnregisterReceiver() override;

  bool captureFlag() const { return captureFlag_; }
  bool listening() const { return listening_; }
  // Simulates recording starting or stopping (reported once detection runs).
  void setCaptured(bool captured);
  // An SMS reaches the device; the retriever passes it on while it listens.
  void DeliverSms(const QString& text);

 private:
  void pollInbox();

  bool captureFlag_ = false;
  bool detecting_ = false;
  bool listening_ = false;
  std::optional<bool> captured_;
  // The state the detector last reported (or found when it started): a
  // change of the device profile alone must not swallow the next report.
  bool reported_ = false;
  TimeSource::TimerId smsTimer_ = 0;
};
