/*
 * Drives a ripple from one linear tween: halfway, alpha is 0.1 and scale 3.5.
 */
#include "ui/TapRipple.h"

TapRipple::TapRipple(QObject* parent) : QObject(parent), tween_(this) {}

void TapRipple::Play(QPointF pos) {
  pos_ = pos;
  tween_.start(0.0, 1.0, DurationMs, QEasingCurve::Linear, [this](double t) {
    alpha_ = OvalFirstAlpha * (1.0 - t);
    scale_ = 1.0 + (EndScale - 1.0) * t;
    Q_EMIT changed();
  });
}
