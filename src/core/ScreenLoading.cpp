/*
 * Holds the texts of the loading overlay and forwards DoNothing to the stack, which must not be
 * null.
 */
#include "core/ScreenLoading.h"

#include "core/PopupStack.h"

ScreenLoading::ScreenLoading(PopupStack* stack) : QObject(stack), stack_(stack) {}

void ScreenLoading::SetTexts(const QString& message, const QString& notice) {
  message_ = message;
  notice_ = notice;
  Q_EMIT contentChanged();
}

void ScreenLoading::DoNothing() {
  stack_->DoNothing();
}
