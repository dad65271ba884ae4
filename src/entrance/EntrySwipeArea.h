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
//
// In a window the area reads every touch of the window, as the platform
// reports them, not only those that land on it: a stroke whose second finger
// is beside the area still follows, and the zoom (whose gesture area is the
// ticket above) sees the fingers on the rows. Delivery to the items under the
// fingers goes on as usual. A quick second tap of one finger near the first
// counts as a double tap.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "entrance/TouchGestures.h"

class QQuickWindow;
class SwipeTransitoinAndPinchScale;

class EntrySwipeArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* pinch READ pinchObject WRITE setPinchObject NOTIFY pinchChanged)
  // The zoom's gesture area (a child of the screen): its width and its
  // distances from the screen's top and bottom start the zoom.
  Q_PROPERTY(QQuickItem* pinchArea MEMBER pinchArea_ NOTIFY pinchChanged)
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
  // A second tap this close (window pixels) to the first is a double tap.
  static constexpr double DoubleTapSlop = 40;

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
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool hits(const QPointF& windowPos) const;
  Touches mouseFingers(const QPointF& windowPos, TouchPoint::Phase phase);
  void cancelStroke();
  void countTaps(Touches& touches);
  void startZoom();
  // A frame without a touch event: the zoom sees the fingers still down (or
  // none) and eases on.
  void zoomFrame();

  std::unique_ptr<SwipeManager> swipe_;
  std::unique_ptr<TouchManager> touch_;
  QPointer<SwipeTransitoinAndPinchScale> pinch_;
  bool mouseStroke_ = false;
  QPointF mouseLast_;
  bool strokeLive_ = false;
  QPointer<QQuickItem> pinchArea_;
  QPointer<QQuickWindow> watched_;
  qint64 lastTapUpMs_ = -1;
  QPointF lastTapPos_;
  int doubleTapFinger_ = -1;
  Touches held_;
  bool fedThisFrame_ = false;
  QMetaObject::Connection frameConn_;
};
