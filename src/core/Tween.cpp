/*
 * Moves a value between two numbers on the time source's frames. start() reports the first value
 * before it returns, step() computes the later ones from elapsed time, and finish() reports the
 * exact end value before completion.
 */
#include "core/Tween.h"

#include "core/TimeSource.h"

Tween::Tween(QObject* parent) : QObject(parent) {}

Tween::~Tween() { stop(); }

void Tween::start(double from, double to, qint64 durationMs, QEasingCurve easing,
                  std::function<void(double)> onValue, std::function<void()> onDone) {
  stop();
  from_ = from;
  to_ = to;
  durationMs_ = std::max<qint64>(durationMs, 0);
  easing_ = easing;
  onValue_ = std::move(onValue);
  onDone_ = std::move(onDone);
  startMs_ = TimeSource::instance().runningMs();
  setRunning(true);
  if (onValue_) onValue_(from_);
  if (durationMs_ == 0) {
    finish();
    return;
  }
  frameConn_ = connect(&TimeSource::instance(), &TimeSource::frame, this, &Tween::step);
}

void Tween::setRunning(bool running) {
  // Repeated stops must not lower the shared count twice.
  if (running_ == running) return;
  running_ = running;
  runningCount_ += running ? 1 : -1;
}

void Tween::stop() {
  setRunning(false);
  QObject::disconnect(frameConn_);
}

void Tween::finish() {
  if (!running_) return;
  stop();
  if (onValue_) onValue_(to_);
  // Moved out first, so the callback may start this tween again with a new onDone.
  if (auto done = std::move(onDone_)) done();
}

void Tween::step(qint64 runningMs) {
  if (!running_) return;
  const qint64 elapsed = runningMs - startMs_;
  if (elapsed >= durationMs_) {
    finish();
    return;
  }
  // From 1 to 0 over 400 ms with OutQuart, 100 ms gives progress 0.684 and the value 0.316.
  const double progress = easing_.valueForProgress(double(elapsed) / double(durationMs_));
  if (onValue_) onValue_(from_ + (to_ - from_) * progress);
}
