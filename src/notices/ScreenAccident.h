#pragma once
// The outage dialog opened from the menu: first an explanation and a button
// to go on, then the passcode field (masked, digits only, at most 13) with
// its set button. A passcode the outage mode takes switches the day's
// tickets on and the dialog says so; a refused one shows the refusal, shakes
// the field and keeps the set button off for the outage mode's waiting time.
// Neither the typed nor the expected passcode reaches a log line.

#include <QString>

#include "core/ScreenInfo.h"
#include "core/TimeSource.h"
#include "core/Tween.h"

class ScreenAccident : public ScreenInfo {
  Q_OBJECT
  Q_PROPERTY(bool pane0Visible READ pane0Visible NOTIFY paneChanged)
  Q_PROPERTY(bool pane1Visible READ pane1Visible NOTIFY paneChanged)
  Q_PROPERTY(bool modeDuringVisible READ modeDuringVisible NOTIFY paneChanged)
  Q_PROPERTY(QString endBtnTitle READ endBtnTitle CONSTANT)
  Q_PROPERTY(QString placeholderText READ placeholderText CONSTANT)
  Q_PROPERTY(QString setBtnTitle READ setBtnTitle CONSTANT)
  Q_PROPERTY(QString modeDuringText READ modeDuringText CONSTANT)
  Q_PROPERTY(QString message1 READ message1 NOTIFY message1Changed)
  Q_PROPERTY(bool message1Visible READ message1Visible NOTIFY message1Changed)
  Q_PROPERTY(QString code READ code NOTIFY codeChanged)
  Q_PROPERTY(bool placeholderVisible READ placeholderVisible NOTIFY codeChanged)
  Q_PROPERTY(bool setBtnEnabled READ setBtnEnabled NOTIFY codeChanged)
  Q_PROPERTY(bool inputScreenVisible READ inputScreenVisible NOTIFY keyboardChanged)
  Q_PROPERTY(double dialogY READ dialogY NOTIFY motionChanged)
  Q_PROPERTY(double codeShakeX READ codeShakeX NOTIFY motionChanged)
 public:
  static constexpr int MaxDigits = 13;
  static constexpr double RaisedY = 300;
  static constexpr qint64 MoveMs = 300;
  static constexpr qint64 MessageDelayMs = 150;
  static constexpr double ShakeDistance = 100;

  explicit ScreenAccident(PopupStack* stack);

  QUrl templateUrl() const override;
  // Title "AccidentTitle", message "AccidentMessage0", close only; the
  // explanation pane shows, the passcode is empty.
  void Show();

  Q_INVOKABLE void goSetPassword();
  // Tap on the passcode field: the phone-pad keyboard opens, the dialog rises.
  Q_INVOKABLE void TapCodeNum();
  // The keyboard is gone: the dialog goes back down.
  Q_INVOKABLE void KeyboardClosed();
  Q_INVOKABLE void HideKeybord();
  // The field's text changed; answers the text the field must hold.
  Q_INVOKABLE QString TelTextChangedPC(const QString& text);
  Q_INVOKABLE void SubmitCode();

  static QString CleanCode(const QString& text);

  bool pane0Visible() const { return pane0_; }
  bool pane1Visible() const { return pane1_; }
  bool modeDuringVisible() const { return modeDuring_; }
  QString endBtnTitle() const;
  QString placeholderText() const;
  QString setBtnTitle() const;
  QString modeDuringText() const;
  QString message1() const { return message1_; }
  bool message1Visible() const { return message1Visible_; }
  QString code() const { return code_; }
  bool placeholderVisible() const { return code_.isEmpty(); }
  bool setBtnEnabled() const { return !code_.isEmpty() && !waiting_; }
  bool inputScreenVisible() const { return inputScreen_; }
  double dialogY() const { return dialogY_; }
  double codeShakeX() const { return shakeX_; }

 Q_SIGNALS:
  void paneChanged();
  void message1Changed();
  void codeChanged();
  void keyboardChanged();
  void motionChanged();

 private:
  void MoveDialog(double to);
  void waitThenEnable(qint64 ms);

  bool pane0_ = true, pane1_ = false, modeDuring_ = false;
  QString message1_;
  bool message1Visible_ = true;
  QString code_;
  bool waiting_ = false;
  bool inputScreen_ = false;
  bool keyboardOpen_ = false;
  double dialogY_ = 0, shakeX_ = 0;
  Tween move_, shake_;
  TimeSource::TimerId messageTimer_ = 0, waitTimer_ = 0;
};
