#pragma once
// Android sign-in by a received SMS: the server sends a one-time code to the
// device's number, the SMS listener hands the message over, and the code in
// it signs the holder in. A 40-second timer gives up when nothing arrives.

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "login/ScreenLoginBase.h"
#include "login/ScreenPromptPermission.h"

class ScreenLoginSmsAndroid : public ScreenLoginBase {
  Q_OBJECT
  QML_ELEMENT
 public:
  static constexpr qint64 SmsTimeoutMs = 40000;

  explicit ScreenLoginSmsAndroid(QQuickItem* parent = nullptr);
  ~ScreenLoginSmsAndroid() override;

  bool permissionRequested = false;
  TimeSource::TimerId smsTimer = 0;

  void SendTapped() override { ShowInfoDialogSMS(); }
  void ShowInfoDialogSMS();
  void startSmsRetriever(const QString& phoneNum);
  void SmsAuthRecieveRetrieverStatus(const QString& status);
  void SmsAuthRecieveRetrieverResult(const QString& smsMessage);
  void StopSmsTimer();
  void StopListening();

  // The one-time code of a verification SMS: two lines (split at "\r\n" or
  // "\n"), the first of four words parted by single spaces, the fourth all
  // digits. Empty when the message is not of that shape.
  static QString OneTimeCodeOf(const QString& smsMessage);

  // Step 1.3 of a showing: the permission, then the tutorial and the number.
  void AfterSignUpCheck();

 protected:
  void OnShow() override;
  void OnHide() override;
  void OnApplicationPause(bool paused) override;

 private:
  void StartSmsTimer();
  void ResetIdentityAndStartOver();
  void SmsFailed(const QString& code, bool resetOnClose, bool definite);
  void ShowPermissionPopup();

  bool listening_ = false;
  // At most one permission popup at a time (each return would add another).
  QPointer<ScreenPromptPermission> permissionPopup_;
};
