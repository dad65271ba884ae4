/*
 * Runs a modal's slide in and out and its footer state. Show stores two callbacks and animates the
 * offset from 1 to 0; Hide animates it back to 1, asks the stack to destroy the modal and then
 * runs one callback. Footer taps and the back key lead either to the stored back action or to
 * Hide.
 */
#include "core/ModalScreen.h"

#include "core/PopupStack.h"

ModalScreen::ModalScreen(PopupStack* stack)
    : QObject(stack),
      stack_(stack),
      footerNextTitle_(stack->Text(QStringLiteral("ModalBtnCloseTitle"))),
      tween_(this) {}

void ModalScreen::Show(Callback positiveCallback, Callback negativeCallback) {
  positiveCallback_ = std::move(positiveCallback);
  negativeCallback_ = std::move(negativeCallback);
  hiding_ = false;
  SetOffset(1.0);
  if (!visible_) {
    visible_ = true;
    Q_EMIT visibleChanged();
  }
  tween_.start(1.0, 0.0, Duration, QEasingCurve::OutQuart, [this](double v) { SetOffset(v); });
}

void ModalScreen::Hide() {
  // A second call during the slide would restart the animation.
  if (hiding_) return;
  hiding_ = true;
  headerBackgroundVisible_ = false;
  Q_EMIT footerChanged();
  tween_.start(
      offset_, 1.0, Duration, QEasingCurve::OutQuart, [this](double v) { SetOffset(v); },
      [this] {
        // DoPositive is read when the slide ends, not when Hide is called. The callback moves into
        // a local first, so it can still run after DestroyModal without touching this object's
        // members.
        auto callback = DoPositive ? std::move(positiveCallback_) : std::move(negativeCallback_);
        stack_->DestroyModal(this);
        if (callback) callback();
      });
}

void ModalScreen::SetNavigationBack(const QString& title, Callback callback) {
  footerBackTitle_ = title;
  footerBackAction_ = std::move(callback);
  footerBackVisible_ = true;
  Q_EMIT footerChanged();
}

void ModalScreen::HideNavigationBack() {
  footerBackTitle_.clear();
  footerBackAction_ = {};
  footerBackVisible_ = false;
  Q_EMIT footerChanged();
}

void ModalScreen::SetFooterNextVisible(bool visible) {
  footerNextVisible_ = visible;
  Q_EMIT footerChanged();
}

void ModalScreen::FooterBackTapped() {
  if (footerBackVisible_ && footerBackAction_ && !hiding_) footerBackAction_();
}

void ModalScreen::FooterNextTapped() {
  if (footerNextVisible_) Hide();
}

void ModalScreen::DoNothing() {
  stack_->DoNothing();
}

bool ModalScreen::HistoryClose() {
  if (!visible_) return false;
  // The back action takes precedence; closing is tried only without one.
  if (footerBackVisible_ && footerBackAction_) {
    footerBackAction_();
    return true;
  }
  if (footerNextVisible_) {
    Hide();
    return true;
  }
  return false;
}

void ModalScreen::SetOffset(double offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  Q_EMIT offsetChanged();
}
