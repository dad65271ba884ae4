/*
 * Keeps an overlay's visible flag and passes its requests on to the stack, doing nothing once that
 * stack is gone.
 */
#include "core/PopupOverlay.h"

#include "core/PopupStack.h"

PopupOverlay::PopupOverlay(PopupStack* stack) : QObject(stack), stack_(stack) {}

void PopupOverlay::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // OnShown runs before the signal, so listeners see the state it has prepared.
  if (visible_) OnShown();
  Q_EMIT visibleChanged();
}

void PopupOverlay::DoNothing() {
  if (stack_) stack_->DoNothing();
}

void PopupOverlay::RemoveSelf() {
  if (stack_) stack_->DeletePopupScreenAndShowNext({}, this);
}

void PopupOverlay::LogIgnoredTap(const char* method) const {
  if (stack_)
    stack_->Log(QStringLiteral("W_Tap!: %1 %2")
                    .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(method)));
}
PopupStack* PopupOverlay::stack() const {
  return stack_;
}
