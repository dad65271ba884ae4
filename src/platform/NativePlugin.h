#pragma once
// The application's own native plugin: capture protection, the recording
// detector, the contacts reader and the SMS retriever. Calls are synchronous
// and run on the main thread; callbacks arrive as signals on the main thread.
// The desktop build uses DesktopNativePlugin; tests install a fake.

#include <QObject>
#include <QString>

#include <optional>

// The plugin's signals, re-emitted from whichever plugin is installed now, so
// a listener made before the platform installed its plugin still hears it.
class NativePluginEvents : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void SmsAuthRecieveRetrieverStatus(const QString& status);
  void SmsAuthRecieveRetrieverResult(const QString& smsMessage);
  void ScreenCaptureStatusChanged(const QString& status);
};

class NativePlugin : public QObject {
  Q_OBJECT
 public:
  ~NativePlugin() override;

  static NativePlugin& instance();
  // Replaces the process-wide plugin (tests, platform start-up); no ownership.
  // nullptr restores the desktop simulator.
  static void install(NativePlugin* plugin);
  // The signals of the plugin installed at any moment; connect here rather
  // than to instance(), which may be replaced later.
  static NativePluginEvents& events();

  // AntiScreenCapture: while set the window refuses screenshots and recording.
  virtual void setAntiScreenCaptureFlag() = 0;
  virtual void unsetAntiScreenCaptureFlag() = 0;

  // ScreenRecordDetector: after startRecordingDetection every change of the
  // recording state is reported through ScreenCaptureStatusChanged.
  virtual void SetActivity() = 0;
  virtual void startRecordingDetection() = 0;
  virtual bool isCaptured() = 0;

  // AndroidAddressBook: a JSON array of {"displayName", "givenName",
  // "middleName", "familyName", "phoneNum"}; nullopt leaves the list unread.
  virtual std::optional<QString> GetPhoneNumberListJsonString() = 0;

  // smsAuth2019: start and stop listening for the verification SMS.
  virtual void launchSmsBroadcastActivityLaunch() = 0;
  virtual void callUnregisterReceiver() = 0;

 Q_SIGNALS:
  // "start", "recieve", "done", "not_start" or "time_out".
  void SmsAuthRecieveRetrieverStatus(const QString& status);
  // The whole text of the received SMS, unchanged.
  void SmsAuthRecieveRetrieverResult(const QString& smsMessage);
  // "start" when recording or mirroring begins, "stop" when it ends.
  void ScreenCaptureStatusChanged(const QString& status);

 protected:
  NativePlugin() = default;
};
