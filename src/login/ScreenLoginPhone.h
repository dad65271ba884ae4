#pragma once
#include <QtQml/qqmlregistration.h>

// Sign-in by a call: the server names a number, the dialer opens on it, the
// holder calls from the device, and the next button signs up once the
// server has taken the call.

#include "login/ScreenLoginBase.h"

class ScreenLoginPhone : public ScreenLoginBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString contactButtonTitle READ contactButtonTitle CONSTANT)
 public:
  explicit ScreenLoginPhone(QQuickItem* parent = nullptr);
  ~ScreenLoginPhone() override;

  bool IsShowedScene = false;
  bool Is311 = false;

  void SendTapped() override { ShowDialer(); }
  void ShowDialer();
  Q_INVOKABLE void Contact();
  QString contactButtonTitle() const;

  // A dialable verification number: longer than 8 characters.
  static bool IsCallNumber(const QString& twilioNumber) { return twilioNumber.size() > 8; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void FirstFrameCheck();
  QMetaObject::Connection frameConn_;
};
