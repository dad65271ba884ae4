#pragma once
// The tap ripple of buttons and input fields: an oval put under the finger that
// fades out while it grows. The owning widget exposes the values to its layout.

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include "core/Tween.h"

class TapRipple : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by a widget")
  Q_PROPERTY(double x READ x NOTIFY changed)
  Q_PROPERTY(double y READ y NOTIFY changed)
  Q_PROPERTY(double alpha READ alpha NOTIFY changed)
  Q_PROPERTY(double scale READ scale NOTIFY changed)
 public:
  static constexpr double OvalFirstAlpha = 0.2;
  static constexpr qint64 DurationMs = 400;
  static constexpr double EndScale = 6.0;

  explicit TapRipple(QObject* parent = nullptr);

  // Starts the ripple at pos (the widget's own coordinates).
  void Play(QPointF pos);

  double x() const { return pos_.x(); }
  double y() const { return pos_.y(); }
  double alpha() const { return alpha_; }
  double scale() const { return scale_; }
  bool isRunning() const { return tween_.isRunning(); }

 Q_SIGNALS:
  void changed();

 private:
  QPointF pos_;
  double alpha_ = 0.0;
  double scale_ = 1.0;
  Tween tween_;
};
