#pragma once
// Test fakes of the platform seams: a device that records what was asked of
// it, and a native plugin whose calls are counted and whose callbacks a test
// raises. Both install themselves for their lifetime.

#include <QStringList>

#include "platform/BindingAndroidIos.h"
#include "platform/NativePlugin.h"
#include "platform/PlatformBackend.h"

namespace PhoneInfo {
void ResetForTest();  // platform/PhoneInfo.h; not included, its names stay out of every test
}

class FakePlatform : public DesktopPlatform {
 public:
  explicit FakePlatform(DeviceProfile profile = {}) : DesktopPlatform(std::move(profile)) {
    PlatformBackend::install(this);
    BindingAndroidIos::ResetForTest();
    ScreenBrightness::ResetForTest();
    PhoneInfo::ResetForTest();
  }
  ~FakePlatform() override {
    PlatformBackend::install(nullptr);
    BindingAndroidIos::ResetForTest();
    ScreenBrightness::ResetForTest();
    PhoneInfo::ResetForTest();
  }
  bool openDialer(const QString& telNumber) override {
    dialed << telNumber;
    return DesktopPlatform::openDialer(telNumber);
  }
  void openUrl(const QUrl& url) override { openedUrls << url.toString(); }
  void startActivity(const QString& action, const QString& data) override {
    activities << action + " " + data;
  }
  void moveTaskToBack() override { ++movedToBack; }

  QStringList openedUrls;
  QStringList activities;
  QStringList dialed;
  int movedToBack = 0;
};

class FakeNativePlugin : public NativePlugin {
 public:
  FakeNativePlugin() { NativePlugin::install(this); }
  ~FakeNativePlugin() override { NativePlugin::install(nullptr); }

  void setAntiScreenCaptureFlag() override {
    ++setFlagCalls;
    flag = true;
  }
  void unsetAntiScreenCaptureFlag() override {
    ++unsetFlagCalls;
    flag = false;
  }
  void SetActivity() override { ++setActivityCalls; }
  void startRecordingDetection() override { ++detectionStarts; }
  bool isCaptured() override { return captured; }
  std::optional<QString> GetPhoneNumberListJsonString() override { return contactsJson; }
  void launchSmsBroadcastActivityLaunch() override {
    listening = true;
    ++listenStarts;
  }
  void callUnregisterReceiver() override { listening = false; }

  // Raises the plugin's callbacks as the device would.
  void RaiseCaptureStatus(const QString& status) { Q_EMIT ScreenCaptureStatusChanged(status); }
  void RaiseSmsStatus(const QString& status) { Q_EMIT SmsAuthRecieveRetrieverStatus(status); }
  void RaiseSms(const QString& text) { Q_EMIT SmsAuthRecieveRetrieverResult(text); }

  bool flag = false;
  bool captured = false;
  bool listening = false;
  int setFlagCalls = 0, unsetFlagCalls = 0, setActivityCalls = 0, detectionStarts = 0, listenStarts = 0;
  std::optional<QString> contactsJson;
};
