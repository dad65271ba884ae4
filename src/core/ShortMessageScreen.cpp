/*
 * Runs one short message from entry to removal, using two delays for the timing and one tween for
 * both slides. Show must come first, as it sets the text and starts the delays. The timeout and
 * the close button both end in Leave, which acts once.
 */
#include "core/ShortMessageScreen.h"

#include <QPointer>

#include "core/PopupStack.h"

ShortMessageScreen::ShortMessageScreen(PopupStack* stack) : QObject(stack), stack_(stack), tween_(this) {}

ShortMessageScreen::~ShortMessageScreen() {
  TimeSource::instance().cancel(arriveTimer_);
  TimeSource::instance().cancel(leaveTimer_);
}

void ShortMessageScreen::Show(const QString& message, std::function<void()> callback) {
  message_ = QStringLiteral("\n") + message;
  callback_ = std::move(callback);
  Q_EMIT contentChanged();
  SetOffset(1.0);
  auto& time = TimeSource::instance();
  arriveTimer_ = time.after(ArriveDelayMs, this, [this] {
    tween_.start(offset_, 0.0, MoveMs, QEasingCurve::OutQuart, [this](double v) { SetOffset(v); });
  });
  // Both delays count from Show: the card moves from 600 to 1000 ms, rests, and starts leaving at
  // 3000.
  leaveTimer_ = time.after(StayMs, this, [this] { Leave(); });
}

void ShortMessageScreen::CloseTapped() {
  if (leaving_) {
    stack_->Log(QStringLiteral("W_Tap!: ShortMessageScreen CloseTapped"));
    return;
  }
  Leave();
}

void ShortMessageScreen::DoNothing() {
  stack_->DoNothing();
}

void ShortMessageScreen::Leave() {
  if (leaving_) return;
  leaving_ = true;
  auto& time = TimeSource::instance();
  // An arrival delay left pending after an early close would restart the tween and drop its
  // completion, so the message would never be destroyed.
  time.cancel(arriveTimer_);
  time.cancel(leaveTimer_);
  tween_.start(
      offset_, 1.0, MoveMs, QEasingCurve::OutQuart, [this](double v) { SetOffset(v); },
      [this] {
        auto callback = std::move(callback_);
        if (callback) callback();
        stack_->DestroyShortMessage(this);
      });
}

void ShortMessageScreen::SetOffset(double offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  Q_EMIT offsetChanged();
}
