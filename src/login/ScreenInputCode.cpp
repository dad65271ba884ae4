/*
 * Runs the passcode dialog: Show clears the last entry, the keyboard's text is cleaned into
 * field_, and CodeBtnTapped judges it. A right code hides the dialog and runs the primary
 * callback; a wrong one only shakes the field and keeps the digits. Opening and closing the
 * keyboard moves the dialog through one tween.
 */
#include "login/ScreenInputCode.h"

#include <QRegularExpression>

#include "core/TimeSource.h"

ScreenInputCode::ScreenInputCode(PopupStack* stack) : ScreenInfo(stack), move_(this), shake_(this) {}

QUrl ScreenInputCode::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/login/ScreenInputCode.qml"));
}

void ScreenInputCode::Show(const QString& title, const QString& message, Callback primaryCallback,
                           Callback closeCallback, const QString& passcode, const QString& primaryTitle) {
  ScreenInfo::Show(title, message, ONE_AND_CLOSE, {}, std::move(closeCallback), true, {}, primaryTitle);
  primary_ = std::move(primaryCallback);
  passcodeStr = passcode;
  accepted_ = false;
  field_.clear();
  inputScreen_ = keyboardOpen_ = false;
  dialogY_ = 0;
  Q_EMIT fieldChanged();
  Q_EMIT keyboardChanged();
  Q_EMIT motionChanged();
}

// Keeps ASCII digits only, then cuts to MaxDigits: "12-3a4" becomes "1234".
QString ScreenInputCode::CleanCode(const QString& text) {
  static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
  return QString(text).remove(nonDigits).left(MaxDigits);
}

QString ScreenInputCode::ExpectedPasscode(const QString& passcode) {
  static const QStringList datePatterns{QStringLiteral("yyyyMMdd"), QStringLiteral("yyMMdd"),
                                        QStringLiteral("MMdd"), QStringLiteral("ddMM")};
  // On 5 March "MMdd" gives "0305" and "ddMM" gives "0503".
  if (datePatterns.contains(passcode)) return TimeSource::instance().now().date().toString(passcode);
  return passcode;
}

void ScreenInputCode::SetMasked(bool masked) {
  if (masked_ == masked) return;
  masked_ = masked;
  Q_EMIT fieldChanged();
}

void ScreenInputCode::MoveDialog(double to) {
  move_.start(dialogY_, to, MoveMs, QEasingCurve::InOutQuad, [this](double v) {
    dialogY_ = v;
    Q_EMIT motionChanged();
  });
}

void ScreenInputCode::OpenKeyboard() {
  keyboardOpen_ = inputScreen_ = true;
  Q_EMIT keyboardChanged();
  MoveDialog(RaisedY);
}

QString ScreenInputCode::KeyboardTextChanged(const QString& text) {
  const QString cleaned = CleanCode(text);
  if (cleaned != field_) {
    field_ = cleaned;
    Q_EMIT fieldChanged();
  }
  return cleaned;
}

void ScreenInputCode::KeyboardClosed() {
  // HideKeybord has already cleared the flag, so a close reported after it does not start the move
  // again.
  if (!keyboardOpen_) return;
  keyboardOpen_ = false;
  Q_EMIT keyboardChanged();
  MoveDialog(0);
}

void ScreenInputCode::HideKeybord() {
  keyboardOpen_ = inputScreen_ = false;
  Q_EMIT keyboardChanged();
  MoveDialog(0);
}

void ScreenInputCode::CodeBtnTapped() {
  if (field_.isEmpty() || accepted_) return;
  // A checker, once set, decides alone and passcodeStr is not looked at.
  const bool right = checker_ ? checker_(field_) : field_ == ExpectedPasscode(passcodeStr);
  if (right) {
    accepted_ = true;
    // Copied first, because the callback may call Show again and so replace primary_ while it
    // runs.
    auto primary = primary_;
    Hide();
    if (primary) primary();
    return;
  }
  shake_.start(-ShakeDistance, 0, MoveMs, QEasingCurve::OutBounce, [this](double v) {
    shakeX_ = v;
    Q_EMIT motionChanged();
  });
}
