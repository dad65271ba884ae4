/*
 * Holds the state and tap logic behind the QML buttons and inputs. Taps arrive through Release or
 * Tap; the text button, check box and switch ignore them while not interactable, and the latter
 * two flip their state before signalling, so a handler already reads the new value. ButtonText2
 * keeps its current colours apart from the defaults that Start captures, and goes back to those
 * defaults when it is enabled again.
 */
#include "ui/Buttons.h"

#include <QFontMetricsF>

#include <cmath>

#include "ui/UiColors.h"

// ---------------------------------------------------------------- ButtonText2

ButtonText2::ButtonText2(QQuickItem* parent) : QQuickItem(parent), ripple_(this) {}

void ButtonText2::componentComplete() {
  // QML has assigned the layout's properties by now, so Start sees the authored colours and not
  // the constructor's black and white.
  QQuickItem::componentComplete();
  Start();
}

void ButtonText2::Start() {
  // A second capture could take greyed colours as the defaults.
  if (started_) return;
  started_ = true;
  defaultTitleColor_ = titleColor_;
  defaultBackgroundColor_ = backgroundColor_;
}

void ButtonText2::SetTitle(const QString& title) {
  if (title_ == title) return;
  title_ = title;
  Q_EMIT titleChanged();
}

void ButtonText2::setTitleColor(const QColor& c) {
  if (titleColor_ == c) return;
  // Only the current colour changes: once Start has run, the next SetInteractable replaces it with
  // the default or the grey.
  titleColor_ = c;
  Q_EMIT colorsChanged();
}

void ButtonText2::setBackgroundColor(const QColor& c) {
  if (backgroundColor_ == c) return;
  backgroundColor_ = c;
  Q_EMIT colorsChanged();
}

void ButtonText2::SetInteractable(bool flag) {
  // There is no early return for an unchanged flag, so repeating the call also undoes colours set
  // through SetColor.
  Start();
  interactable_ = flag;
  underlineVisible_ = flag;
  titleColor_ = flag ? defaultTitleColor_ : UiColors::Divide();
  if (BGColorInteract) backgroundColor_ = flag ? defaultBackgroundColor_ : UiColors::Background();
  Q_EMIT interactableChanged();
  Q_EMIT colorsChanged();
}

void ButtonText2::SetColor(const QColor& titleCol, const QColor& bgCol) {
  Start();
  titleColor_ = titleCol;
  if (BGColorInteract) backgroundColor_ = bgCol;
  Q_EMIT colorsChanged();
}

void ButtonText2::SetColor() {
  // The defaults are passed by reference, so on a first call the Start inside SetColor fills them
  // before they are read. Passing by value would hand over colours not yet captured.
  SetColor(defaultTitleColor_, defaultBackgroundColor_);
}

void ButtonText2::Release(double x, double y) {
  if (!interactable_) return;
  ripple_.Play({x, y});
  Q_EMIT clicked();
}

// ------------------------------------------------------------ ButtonCheckLarge

void ButtonCheckLarge::SetChecked(bool on) {
  // A tap does not toggle the mark by itself: the inherited Release only emits clicked, and
  // checked changes through SetChecked.
  if (checked_ == on) return;
  checked_ = on;
  Q_EMIT checkedChanged();
}

void ButtonCheckLarge::CautionFrameSetActive(bool flag) {
  if (caution_ == flag) return;
  caution_ = flag;
  Q_EMIT cautionChanged();
}

// -------------------------------------------------------------- ButtonWithText

ButtonWithText::ButtonWithText(QQuickItem* parent) : QQuickItem(parent) {
  font_.setPixelSize(32);
}

void ButtonWithText::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  Q_EMIT interactableChanged();
}

void ButtonWithText::SetTitle(const QString& title) {
  title_ = title;
  layoutTitle();
}

void ButtonWithText::setTitleFont(const QFont& f) {
  font_ = f;
  layoutTitle();
}

// The label takes its preferred width up to MaxTitleWidth; a longer title keeps
// that width and its font shrinks until the text fits. A short (low) label moves
// the underline up so it stays close to the text.
void ButtonWithText::layoutTitle() {
  // pixelSize() is -1 for a font specified in points; the point size then serves as the nominal
  // size.
  const double nominal = font_.pixelSize() > 0 ? font_.pixelSize() : font_.pointSizeF();
  QFontMetricsF fm(font_);
  const double preferred = fm.horizontalAdvance(title_);
  titleWidth_ = std::min(preferred, MaxTitleWidth);
  pixelSize_ = nominal;
  if (preferred > MaxTitleWidth && preferred > 0)
    pixelSize_ = std::floor(nominal * MaxTitleWidth / preferred);
  QFont fitted = font_;
  // QFont accepts only pixel sizes above zero, so an extremely long title is still measured at
  // size 1.
  fitted.setPixelSize(std::max(1, int(pixelSize_)));
  const double h = QFontMetricsF(fitted).height();
  // The underline moves up by a quarter of the missing height: a label 39 high gives -(47 - 39) *
  // 0.25 = -2.
  underlineOffsetY_ = h < TextFieldHeight ? -(TextFieldHeight - h) * 0.25 : 0.0;
  Q_EMIT titleChanged();
}

void ButtonWithText::setActiveButton(ButtonText2* b) {
  if (active_ == b) return;
  active_ = b;
  Q_EMIT activeButtonChanged();
}

void ButtonWithText::SetColor(const QColor& titleCol, const QColor& bgCol) {
  // active_ is a QPointer and turns null when the button is destroyed, so the colours then go
  // nowhere.
  if (active_) active_->SetColor(titleCol, bgCol);
}

void ButtonWithText::Tap() {
  if (interactable_) Q_EMIT onClick();
}

// -------------------------------------------------------------- ButtonCheckBox

void ButtonCheckBox::SetValid(bool flag) {
  if (checked_ == flag) return;
  checked_ = flag;
  Q_EMIT checkedChanged();
}

void ButtonCheckBox::Tap() {
  if (!interactable()) return;
  // SetValid emits only checkedChanged; onClick and onNotSelected are raised here, so setting the
  // tick from code does not look like a tap.
  SetValid(!checked_);
  if (checked_)
    Q_EMIT onClick();
  else
    Q_EMIT onNotSelected();
}

// ---------------------------------------------------------------- ButtonSwitch

void ButtonSwitch::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  Q_EMIT interactableChanged();
}

void ButtonSwitch::SetStatus(bool on) {
  if (on_ == on) return;
  on_ = on;
  Q_EMIT statusChanged();
}

void ButtonSwitch::Tap() {
  if (!interactable_) return;
  // The state changes before onSwitchOn or onSwitchOff is emitted, so a handler may call SetStatus
  // to put the switch back without raising either again.
  SetStatus(!on_);
  if (on_)
    Q_EMIT onSwitchOn();
  else
    Q_EMIT onSwitchOff();
}

// ------------------------------------------------------------ ButtonInputField

void ButtonInputField::CautionFrameSetActive(bool flag) {
  if (caution_ == flag) return;
  caution_ = flag;
  Q_EMIT cautionChanged();
}
