/*
 * Drives a popup's life through one tween: Show fades it in, Close fades it out, and only the end
 * of that fade runs the callback and takes the popup off the stack. The closing flag spans the
 * fade-out and turns away a second Close.
 */
#include "core/PopupScreen.h"

#include "core/PopupStack.h"

PopupScreen::PopupScreen(PopupStack* stack) : PopupOverlay(stack), tween_(this) {}

void PopupScreen::Show(std::function<void()> closeCallback) {
  closeCallback_ = std::move(closeCallback);
  if (closing_) {
    closing_ = false;
    Q_EMIT closingChanged();
  }
  SetOpacity(0.0);
  tween_.start(0.0, 1.0, SHOW_DURATION, QEasingCurve::Linear, [this](double v) { SetOpacity(v); });
}

void PopupScreen::Close() {
  if (closing_) {
    LogIgnoredTap("Close");
    return;
  }
  closing_ = true;
  Q_EMIT closingChanged();
  tween_.start(
      opacity_, 0.0, HideDuration(), QEasingCurve::Linear, [this](double v) { SetOpacity(v); },
      [this] {
        // Moved out first so it runs at most once, and before RemoveSelf so that a dialog it opens
        // is already queued when the next one is chosen.
        auto callback = std::move(closeCallback_);
        if (callback) callback();
        RemoveSelf();
      });
}

bool PopupScreen::HistoryClose() {
  if (!closeVisible_) return false;
  Close();
  return true;
}

void PopupScreen::CloseTapped() {
  if (closeVisible_) Close();
}

void PopupScreen::BackgroundTapped() {
  if (closeVisible_)
    Close();
  else
    DoNothing();
}

void PopupScreen::SetCloseVisible(bool visible) {
  if (closeVisible_ == visible) return;
  closeVisible_ = visible;
  Q_EMIT closeVisibleChanged();
}

void PopupScreen::SetOpacity(double opacity) {
  if (opacity_ == opacity) return;
  opacity_ = opacity;
  Q_EMIT opacityChanged();
}
