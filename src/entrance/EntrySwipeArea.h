#pragma once
// The entry screen's swipe area: the item that takes the touches, turns each
// touch event into one frame of TouchPoints and runs the stroke tracking
// (SwipeManager), the zoom (the screen controller, when linked) and the
// touch-down/move/up reports (TouchManager), in that order. On the desktop a
// two-finger stroke is made with the mouse: the right button, or the left
// button with Ctrl or Shift held, puts two fingers down side by side.
//
// Touches count only while EntryGesturesAllowed(); when that stops holding
// mid-stroke the stroke is dropped without a swipe.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "entrance/TouchGestures.h"

class SwipeTransitoinAndPinchScale;

class EntrySwipeArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* pinch READ pinchObject WRITE setPinchObject NOTIFY pinchChanged)
 public:
  explicit EntrySwipeArea(QQuickItem* parent = nullptr);
  ~EntrySwipeArea() override;

  SwipeManager& swipeManager() { return *swipe_; }
  TouchManager& touchManager() { return *touch_; }
  QObject* pinchObject() const;
  void setPinchObject(QObject* pinch);

  // Runs one frame of touches (window pixels) through the gesture layer.
  void Feed(const Touches& touches);
  // Distance in window pixels between the two mouse "fingers".
  static constexpr double MouseFingerGap = 40;

 Q_SIGNALS:
  void pinchChanged();

 protected:
  void touchEvent(QTouchEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void touchUngrabEvent() override;
  void mouseUngrabEvent() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  bool hits(const QPointF& windowPos) const;
  Touches mouseFingers(const QPointF& windowPos, TouchPoint::Phase phase);
  void cancelStroke();

  std::unique_ptr<SwipeManager> swipe_;
  std::unique_ptr<TouchManager> touch_;
  QPointer<SwipeTransitoinAndPinchScale> pinch_;
  bool mouseStroke_ = false;
  QPointF mouseLast_;
  bool strokeLive_ = false;
};
