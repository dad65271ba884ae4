/*
 * Runs the hint balloon's animation as a chain: ShowJumpIn waits on a timer, startJump fades in
 * and rises, a second timer holds the peak, and a last move settles the balloon. pending_ holds
 * the timer being waited for, or 0, so that ShowJumpIn and TapClose can break the chain at either
 * wait. BalloonFlip adds no animation and passes calls on to its balloons.
 */
#include "ui/Balloons.h"

BalloonHint::BalloonHint(QQuickItem* parent) : QQuickItem(parent), fade_(this), move_(this) {}

void BalloonHint::SetText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  Q_EMIT textChanged();
}

void BalloonHint::setJumpOffset(double v) {
  jumpOffset_ = v;
  Q_EMIT jumpOffsetChanged();
}

void BalloonHint::ShowJumpIn(std::function<void()> closeAct, bool isJumpUp) {
  // The tweens and timer of an earlier show are stopped first, so its remaining steps cannot run
  // into the new one.
  closeAct_ = std::move(closeAct);
  fade_.stop();
  move_.stop();
  TimeSource::instance().cancel(pending_);
  setOpacity(0);
  // The y axis points down, so a jump up needs negative offsets.
  const double dir = isJumpUp ? -1.0 : 1.0;
  pending_ = TimeSource::instance().after(ShowDelayMs, this, [this, dir] { startJump(dir); });
}

void BalloonHint::startJump(double dir) {
  pending_ = 0;
  setVisible(true);
  fade_.start(0, 1, FadeMs, QEasingCurve::Linear, [this](double v) { setOpacity(v); });
  // Jumping up, the offset runs from -10 to -50 in 200 ms, rests for 100 ms, then bounces from -50
  // to 0 in 500 ms.
  move_.start(
      dir * StartRise, dir * PeakRise, RiseMs, QEasingCurve::OutQuart, [this](double v) { setJumpOffset(v); },
      [this, dir] {
        pending_ = TimeSource::instance().after(PauseMs, this, [this, dir] {
          pending_ = 0;
          move_.start(dir * PeakRise, 0, SettleMs, QEasingCurve::OutBounce,
                      [this](double v) { setJumpOffset(v); });
        });
      });
}

void BalloonHint::TapClose() {
  TimeSource::instance().cancel(pending_);
  pending_ = 0;
  move_.stop();
  // The action is called through a copy, so it may itself call ShowJumpIn and replace closeAct_
  // while it runs.
  if (auto act = closeAct_) act();
  fade_.start(
      opacity(), 0, FadeMs, QEasingCurve::Linear, [this](double v) { setOpacity(v); },
      [this] { setVisible(false); });
}

// ---------------------------------------------------------------- BalloonFlip

void BalloonFlip::SetText(const QString& text) {
  if (Upper) Upper->SetText(text);
  if (Lower) Lower->SetText(text);
}

void BalloonFlip::SetPosition(double x, double y, double upperY, double lowerY) {
  setPosition({x, y});
  if (Upper) Upper->setY(upperY);
  if (Lower) Lower->setY(lowerY);
}

// The chosen balloon takes over the visibility of the other one.
void BalloonFlip::choose(bool upper) {
  // Must be set before chosen() is called, which reads it.
  isUpper_ = upper;
  BalloonHint* use = chosen();
  BalloonHint* other = upper ? Lower.data() : Upper.data();
  const bool wasVisible = other && other->isVisible();
  if (other) other->setVisible(false);
  if (use && wasVisible) use->setVisible(true);
  Q_EMIT balloonsChanged();
}

void BalloonFlip::Show(std::function<void()> closeAct) {
  // The upper balloon jumps up and the lower one down. If the chosen balloon is missing, closeAct
  // is dropped without being run.
  if (BalloonHint* b = chosen()) b->ShowJumpIn(std::move(closeAct), isUpper_);
}

void BalloonFlip::TapClose() {
  if (BalloonHint* b = chosen()) b->TapClose();
}
