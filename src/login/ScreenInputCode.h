#pragma once
// A small passcode dialog: one field of at most 13 digits, a button that is
// enabled while the field holds something and compares it with the expected
// passcode (a fixed code, or today's date in a named pattern), and a shake
// of the field when they differ. A caller may check the code itself
// (SetChecker) and ask for the typed digits to be hidden (SetMasked).

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "core/ScreenInfo.h"
#include "core/Tween.h"

class ScreenInputCode : public ScreenInfo {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the popup stack")
  Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldChanged)
  Q_PROPERTY(bool placeholderVisible READ placeholderVisible NOTIFY fieldChanged)
  Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY fieldChanged)
  Q_PROPERTY(bool inputScreenVisible READ inputScreenVisible NOTIFY keyboardChanged)
  Q_PROPERTY(bool keyboardOpen READ keyboardOpen NOTIFY keyboardChanged)
  Q_PROPERTY(double dialogY READ dialogY NOTIFY motionChanged)
  Q_PROPERTY(double fieldShakeX READ fieldShakeX NOTIFY motionChanged)
  Q_PROPERTY(bool masked READ masked NOTIFY fieldChanged)
 public:
  static constexpr int MaxDigits = 13;
  static constexpr double RaisedY = 300;
  static constexpr qint64 MoveMs = 300;
  static constexpr double ShakeDistance = 100;

  explicit ScreenInputCode(PopupStack* stack);

  QUrl templateUrl() const override;
  void Show(const QString& title, const QString& message, Callback primaryCallback, Callback closeCallback,
            const QString& passcode, const QString& primaryTitle);

  // Decides on the typed code instead of the passcode given to Show (true:
  // accepted). The dialog then never holds the expected code.
  using Checker = std::function<bool(const QString& typed)>;
  void SetChecker(Checker checker) { checker_ = std::move(checker); }
  // The field shows dots instead of the digits.
  void SetMasked(bool masked);
  bool masked() const { return masked_; }

  // The field was tapped: the phone-pad keyboard opens and the dialog rises.
  Q_INVOKABLE void OpenKeyboard();
  // The keyboard's text; answers the cleaned text the keyboard must show.
  Q_INVOKABLE QString KeyboardTextChanged(const QString& text);
  Q_INVOKABLE void KeyboardClosed();
  // The tap-catcher above the keyboard.
  Q_INVOKABLE void HideKeybord();
  Q_INVOKABLE void CodeBtnTapped();

  // The passcode the field must match: passcode itself, or for a recognised
  // date-pattern name ("yyyyMMdd", "yyMMdd", "MMdd", "ddMM") today's date in it.
  static QString ExpectedPasscode(const QString& passcode);
  static QString CleanCode(const QString& text);

  QString fieldText() const { return field_; }
  bool placeholderVisible() const { return field_.isEmpty(); }
  bool codeButtonEnabled() const { return !field_.isEmpty(); }
  bool inputScreenVisible() const { return inputScreen_; }
  bool keyboardOpen() const { return keyboardOpen_; }
  double dialogY() const { return dialogY_; }
  double fieldShakeX() const { return shakeX_; }

 Q_SIGNALS:
  void fieldChanged();
  void keyboardChanged();
  void motionChanged();

 private:
  void MoveDialog(double to);

  QString field_;
  QString passcodeStr;
  Callback primary_;
  Checker checker_;
  bool masked_ = false;
  bool inputScreen_ = false;
  bool accepted_ = false;
  bool keyboardOpen_ = false;
  double dialogY_ = 0;
  double shakeX_ = 0;
  Tween move_, shake_;
};
