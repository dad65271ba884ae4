#pragma once
#include <QtQml/qqmlregistration.h>

// iOS sign-in by a sent SMS: the server names a number and a code, the
// holder sends the code from the device's message composer, and the screen
// polls the server until it has seen the message (40 seconds at most).

#include "login/ScreenLoginBase.h"

class ScreenLoginSmsIos : public ScreenLoginBase {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit ScreenLoginSmsIos(QQuickItem* parent = nullptr);

  void SendTapped() override { ShowInfoDialogSMS(); }
  void ShowInfoDialogSMS();
  // The composer's result: "s-201" sent, "s-411" cancelled, anything else failed.
  Q_INVOKABLE void SMSCallback(const QString& result);

  // The simulated message composer (desktop): given the number and the
  // text, it reports its result through SMSCallback. Set by the wiring.
  static std::function<void(const QString& to, const QString& body, std::function<void(const QString&)> result)>
      composeSms;

 protected:
  void OnShow() override;
  void OnApplicationPause(bool paused) override;

 private:
  void StartOver();
};
