#include "entrance/EntrySwipeArea.h"

#include <QEventPoint>
#include <QQuickWindow>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"

namespace {

TouchPoint::Phase phaseOf(QEventPoint::State state) {
  switch (state) {
    case QEventPoint::State::Pressed:
      return TouchPoint::Phase::Began;
    case QEventPoint::State::Updated:
      return TouchPoint::Phase::Moved;
    case QEventPoint::State::Released:
      return TouchPoint::Phase::Ended;
    default:
      return TouchPoint::Phase::Stationary;
  }
}

bool overlayShown() {
  if (!ScreenController::exists()) return false;
  const PopupStack* stack = ScreenController::instance().popupStack;
  return stack && (stack->VisiblePopup() || stack->currentLoadingScreen() || stack->currentShortMessageScreen());
}

}  // namespace

EntrySwipeArea::EntrySwipeArea(QQuickItem* parent)
    : QQuickItem(parent), swipe_(std::make_unique<SwipeManager>(390)), touch_(std::make_unique<TouchManager>()) {
  setAcceptTouchEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  auto hit = [this](const QPointF& p) { return hits(p); };
  swipe_->HasHitACollider = hit;
  touch_->HasHitACollider = hit;
}

EntrySwipeArea::~EntrySwipeArea() = default;

QObject* EntrySwipeArea::pinchObject() const {
  return pinch_;
}

void EntrySwipeArea::setPinchObject(QObject* pinch) {
  pinch_ = qobject_cast<SwipeTransitoinAndPinchScale*>(pinch);
  swipe_->ScalePinchInOut = pinch_;
  touch_->ScalePinchInOut = pinch_;
  Q_EMIT pinchChanged();
}

void EntrySwipeArea::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // The shortest stroke is a fifth of the screen's width.
  if (window()) swipe_->minSwipeLength = window()->width() * 0.2;
}

bool EntrySwipeArea::hits(const QPointF& windowPos) const {
  return isVisible() && contains(mapFromScene(windowPos));
}

void EntrySwipeArea::Feed(const Touches& touches) {
  if (!EntryGesturesAllowed()) {
    if (strokeLive_) cancelStroke();
    return;
  }
  if (window()) swipe_->minSwipeLength = window()->width() * 0.2;
  strokeLive_ = true;
  swipe_->Frame(touches);
  if (pinch_) pinch_->PinchFrame(touches, overlayShown());
  touch_->Frame(touches, 1.0 / 60);
  bool anyDown = false;
  for (const auto& t : touches)
    anyDown = anyDown || (t.phase != TouchPoint::Phase::Ended && t.phase != TouchPoint::Phase::Cancelled);
  if (!anyDown) strokeLive_ = false;
}

void EntrySwipeArea::cancelStroke() {
  strokeLive_ = false;
  // The stroke ends without a swipe: delivery is paused for the last frame.
  const bool listening = swipe_->listening();
  swipe_->Listen(false);
  swipe_->Frame({});
  swipe_->Listen(listening);
  touch_->Frame({}, 1.0 / 60);
}

void EntrySwipeArea::touchEvent(QTouchEvent* event) {
  Touches touches;
  for (const QEventPoint& p : event->points()) {
    TouchPoint t;
    t.fingerId = p.id();
    t.position = p.scenePosition();
    t.deltaPosition = p.scenePosition() - p.sceneLastPosition();
    t.phase = phaseOf(p.state());
    touches << t;
  }
  Feed(touches);
  event->accept();
}

Touches EntrySwipeArea::mouseFingers(const QPointF& windowPos, TouchPoint::Phase phase) {
  Touches touches;
  for (int i = 0; i < 2; ++i) {
    TouchPoint t;
    t.fingerId = 1000 + i;
    t.position = windowPos + QPointF(i * MouseFingerGap, 0);
    t.deltaPosition = phase == TouchPoint::Phase::Began ? QPointF() : windowPos - mouseLast_;
    t.phase = phase;
    touches << t;
  }
  mouseLast_ = windowPos;
  return touches;
}

void EntrySwipeArea::mousePressEvent(QMouseEvent* event) {
  const bool twoFingers = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton &&
                           (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)));
  if (!twoFingers) {
    // A plain click belongs to the rows underneath.
    event->ignore();
    return;
  }
  mouseStroke_ = true;
  Feed(mouseFingers(event->scenePosition(), TouchPoint::Phase::Began));
  event->accept();
}

void EntrySwipeArea::mouseMoveEvent(QMouseEvent* event) {
  if (!mouseStroke_) return event->ignore();
  Feed(mouseFingers(event->scenePosition(), TouchPoint::Phase::Moved));
}

void EntrySwipeArea::mouseReleaseEvent(QMouseEvent* event) {
  if (!mouseStroke_) return event->ignore();
  mouseStroke_ = false;
  Feed(mouseFingers(event->scenePosition(), TouchPoint::Phase::Ended));
}

void EntrySwipeArea::touchUngrabEvent() {
  if (strokeLive_) cancelStroke();
}

void EntrySwipeArea::mouseUngrabEvent() {
  mouseStroke_ = false;
  if (strokeLive_) cancelStroke();
}
