/*
 * Drives a passcode dialog from an explanation, through code entry, to a notice that the mode is
 * on. The layout calls the tap and text slots; they change the flags and emit the signal whose
 * properties must be read again. SubmitCode passes the cleaned digits to AccidentController, and
 * its answer either opens the last pane or starts the refusal message and the shake.
 */
#include "notices/ScreenAccident.h"

#include <QRegularExpression>

#include "core/LanguageContoller.h"
#include "notices/AccidentController.h"

namespace {
QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}
}  // namespace

ScreenAccident::ScreenAccident(PopupStack* stack) : ScreenInfo(stack), move_(this), shake_(this) {}

QUrl ScreenAccident::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/notices/ScreenAccident.qml"));
}

QString ScreenAccident::endBtnTitle() const {
  return text("AccidentBtnEnd");
}
QString ScreenAccident::placeholderText() const {
  return text("AccidentPlaceholder");
}
QString ScreenAccident::setBtnTitle() const {
  return text("AccidentBtnSetPW");
}
QString ScreenAccident::modeDuringText() const {
  return text("AccidentModeDuring");
}

void ScreenAccident::Show() {
  ScreenInfo::Show(text("AccidentTitle"), text("AccidentMessage0"), CLOSE_ONLY, {}, {}, true, {}, {});
  pane0_ = true;
  pane1_ = modeDuring_ = false;
  inputScreen_ = keyboardOpen_ = false;
  code_.clear();
  message1_ = text("AccidentMessage1");
  message1Visible_ = true;
  dialogY_ = shakeX_ = 0;
  // A wait left by earlier refusals still holds in a new dialog.
  const qint64 wait = AccidentController::instance().WaitMs();
  // The controller decides whether the wait still runs, so the flag starts afresh and
  // waitThenEnable sets it again.
  waiting_ = false;
  if (wait > 0) waitThenEnable(wait);
  Q_EMIT paneChanged();
  Q_EMIT message1Changed();
  Q_EMIT codeChanged();
  Q_EMIT keyboardChanged();
  Q_EMIT motionChanged();
}

void ScreenAccident::goSetPassword() {
  if (!pane0_) return;
  pane0_ = false;
  pane1_ = true;
  Q_EMIT paneChanged();
}

// Strips before cutting, so separators do not use up the 13 places: "12-34 5" gives "12345".
QString ScreenAccident::CleanCode(const QString& text) {
  static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
  return QString(text).remove(nonDigits).left(MaxDigits);
}

// Starts from the present position, so a keyboard closed when the dialog is at 120 moves it from
// 120 to 0 without a jump.
void ScreenAccident::MoveDialog(double to) {
  move_.start(dialogY_, to, MoveMs, QEasingCurve::InOutQuad, [this](double v) {
    dialogY_ = v;
    Q_EMIT motionChanged();
  });
}

void ScreenAccident::TapCodeNum() {
  if (keyboardOpen_) return;
  keyboardOpen_ = inputScreen_ = true;
  Q_EMIT keyboardChanged();
  MoveDialog(RaisedY);
}

void ScreenAccident::KeyboardClosed() {
  if (!keyboardOpen_) return;
  keyboardOpen_ = inputScreen_ = false;
  Q_EMIT keyboardChanged();
  MoveDialog(0);
}

// Has no guard, unlike KeyboardClosed, which then finds the flag already cleared and starts no
// second move.
void ScreenAccident::HideKeybord() {
  keyboardOpen_ = inputScreen_ = false;
  Q_EMIT keyboardChanged();
  MoveDialog(0);
}

QString ScreenAccident::TelTextChangedPC(const QString& text) {
  const QString cleaned = CleanCode(text);
  if (cleaned != code_) {
    code_ = cleaned;
    Q_EMIT codeChanged();
  }
  // Returned even when code_ is unchanged: with "12" stored, typing "12a" emits nothing, yet the
  // field must drop the letter.
  return cleaned;
}

void ScreenAccident::waitThenEnable(qint64 ms) {
  TimeSource& clock = TimeSource::instance();
  // An earlier timer left running would end the new wait too soon.
  clock.cancel(waitTimer_);
  waiting_ = true;
  Q_EMIT codeChanged();
  waitTimer_ = clock.after(ms, this, [this] {
    waiting_ = false;
    Q_EMIT codeChanged();
  });
}

void ScreenAccident::SubmitCode() {
  if (!setBtnEnabled() || !pane1_) return;
  AccidentController& controller = AccidentController::instance();
  const AccidentController::Attempt attempt = controller.TryStartInAccident(code_);
  if (attempt == AccidentController::Attempt::Accepted) {
    HideKeybord();
    pane1_ = false;
    modeDuring_ = true;
    Q_EMIT paneChanged();
    return;
  }
  // Only Refused starts the wait; any other failure shows the same message and leaves the button
  // usable.
  if (attempt == AccidentController::Attempt::Refused) waitThenEnable(controller.WaitMs());
  // Hidden for 150 ms, so that a repeated refusal is seen as a new one although the text is the
  // same.
  message1Visible_ = false;
  message1_ = text("AccidentMessage2");
  Q_EMIT message1Changed();
  TimeSource& clock = TimeSource::instance();
  clock.cancel(messageTimer_);
  messageTimer_ = clock.after(MessageDelayMs, this, [this] {
    message1Visible_ = true;
    Q_EMIT message1Changed();
  });
  shake_.start(-ShakeDistance, 0, MoveMs, QEasingCurve::OutBounce, [this](double v) {
    shakeX_ = v;
    Q_EMIT motionChanged();
  });
}
