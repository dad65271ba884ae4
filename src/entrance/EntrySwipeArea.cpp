/*
 * Every frame of touches ends in Feed, whether it comes from the window's event filter, from
 * touchEvent or from the mouse handlers. Feed marks double taps and passes the same frame to
 * swipe_, pinch_ and touch_. On clock ticks without a touch event, zoomFrame repeats the fingers
 * in held_ so that the zoom keeps moving. strokeLive_ tells whether a stroke is under way, and
 * cancelStroke closes a stroke that is cut short by sending empty frames.
 */
#include "entrance/EntrySwipeArea.h"

#include <QEventPoint>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStyleHints>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"

namespace {

// Cancelled never comes from here: a cancelled touch reaches the gesture layer as an empty frame
// from cancelStroke.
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

// The zoom is told about popups, loading screens and short messages alike; without a controller or
// a stack nothing counts as covering the screen.
bool overlayShown() {
  if (!ScreenController::exists()) return false;
  const PopupStack* stack = ScreenController::instance().popupStack;
  return stack && (stack->VisiblePopup() || stack->currentLoadingScreen() || stack->currentShortMessageScreen());
}

// One frame of touches from a touch event, in window pixels.
Touches framesOf(const QTouchEvent* event) {
  Touches touches;
  for (const QEventPoint& p : event->points()) {
    TouchPoint t;
    t.fingerId = p.id();
    t.position = p.scenePosition();
    t.deltaPosition = p.scenePosition() - p.sceneLastPosition();
    t.phase = phaseOf(p.state());
    touches << t;
  }
  return touches;
}

}  // namespace

EntrySwipeArea::EntrySwipeArea(QQuickItem* parent)
    : QQuickItem(parent), swipe_(std::make_unique<SwipeManager>(390)), touch_(std::make_unique<TouchManager>()) {
  setAcceptTouchEvents(true);
  // Both buttons are taken so that mousePressEvent can decide; it hands a plain left click back.
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  auto hit = [this](const QPointF& p) { return hits(p); };
  swipe_->HasHitACollider = hit;
  touch_->HasHitACollider = hit;
}

EntrySwipeArea::~EntrySwipeArea() {
  if (watched_) watched_->removeEventFilter(this);
}

// Moves the event filter along with the item. The window is null when the item leaves the scene,
// and touchEvent then becomes the source of frames.
void EntrySwipeArea::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = data.window;
  if (watched_) watched_->installEventFilter(this);
}

bool EntrySwipeArea::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      if (watched == watched_ && isVisible()) Feed(framesOf(static_cast<QTouchEvent*>(event)));
      break;
    // Only a live stroke needs closing; after the last finger has lifted, strokeLive_ is already
    // false.
    case QEvent::TouchCancel:
      if (watched == watched_ && strokeLive_) cancelStroke();
      break;
    default:
      break;
  }
  return false;  // the items under the fingers still get the touches
}

QObject* EntrySwipeArea::pinchObject() const {
  return pinch_;
}

void EntrySwipeArea::setPinchObject(QObject* pinch) {
  // An object of another type casts to null, which unlinks the zoom from both managers and leaves
  // the frame clock disconnected.
  pinch_ = qobject_cast<SwipeTransitoinAndPinchScale*>(pinch);
  swipe_->ScalePinchInOut = pinch_;
  touch_->ScalePinchInOut = pinch_;
  // The old connection goes first, or a second assignment would run zoomFrame twice per tick.
  disconnect(frameConn_);
  if (pinch_) frameConn_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this] { zoomFrame(); });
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
  // Set again here because the window can change width while this item's geometry stays the same;
  // a 390 pixel window gives 78.
  if (window()) swipe_->minSwipeLength = window()->width() * 0.2;
  strokeLive_ = true;
  // countTaps writes tapCount, so it works on a copy of the caller's frame.
  Touches frame = touches;
  countTaps(frame);
  swipe_->Frame(frame);
  if (pinch_) {
    startZoom();
    pinch_->PinchFrame(frame, overlayShown());
    // Tells the next zoomFrame to skip its turn, so that one clock tick does not move the zoom
    // twice.
    fedThisFrame_ = true;
    // Keeps the fingers still down as resting ones with no movement; replaying the original deltas
    // would apply the same move again.
    held_.clear();
    for (TouchPoint t : frame) {
      if (t.phase == TouchPoint::Phase::Ended || t.phase == TouchPoint::Phase::Cancelled) continue;
      t.phase = TouchPoint::Phase::Stationary;
      t.deltaPosition = {};
      held_ << t;
    }
  }
  touch_->Frame(frame, 1.0 / 60);
  bool anyDown = false;
  for (const auto& t : touches)
    anyDown = anyDown || (t.phase != TouchPoint::Phase::Ended && t.phase != TouchPoint::Phase::Cancelled);
  if (!anyDown) strokeLive_ = false;
}

// Gives the second tap of one finger a tapCount of 2 from press to release. A frame with any other
// number of fingers drops the mark.
void EntrySwipeArea::countTaps(Touches& touches) {
  if (touches.size() != 1) {
    doubleTapFinger_ = -1;
    return;
  }
  TouchPoint& t = touches[0];
  const qint64 now = TimeSource::instance().runningMs();
  if (t.phase == TouchPoint::Phase::Began) {
    // The squared distance is compared with 40 * 40 = 1600: an offset of (30, 20) gives 1300 and
    // counts, (30, 30) gives 1800 and does not.
    const QPointF d = t.position - lastTapPos_;
    const bool quick = lastTapUpMs_ >= 0 && now - lastTapUpMs_ <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
    doubleTapFinger_ = quick && QPointF::dotProduct(d, d) <= DoubleTapSlop * DoubleTapSlop ? t.fingerId : -1;
  }
  if (t.fingerId == doubleTapFinger_) t.tapCount = 2;
  if (t.phase == TouchPoint::Phase::Ended) {
    // A double tap's own release starts no third.
    lastTapUpMs_ = t.fingerId == doubleTapFinger_ ? -1 : now;
    lastTapPos_ = t.position;
    doubleTapFinger_ = -1;
  }
}

void EntrySwipeArea::zoomFrame() {
  if (fedThisFrame_) {
    fedThisFrame_ = false;
    return;
  }
  if (!pinch_ || !pinch_->pinchScaleEnable() || !EntryGesturesAllowed()) return;
  pinch_->PinchFrame(held_, overlayShown());
}

void EntrySwipeArea::startZoom() {
  // Does nothing once the zoom is enabled, so Feed may call it with every frame.
  if (!pinch_ || pinch_->pinchScaleEnable() || !pinchArea_ || !window() || !pinchArea_->parentItem()) return;
  const QQuickItem* screen = pinchArea_->parentItem();
  const double top = pinchArea_->y();
  // The distance from the area's lower edge to the screen's: height 844 with the area at y 100 and
  // 300 high leaves 444.
  const double bottom = screen->height() - (pinchArea_->y() + pinchArea_->height());
  const double scale = ScreenController::exists() ? ScreenController::instance().CanvasScaleFactor() : 1.0;
  pinch_->StartPinch(pinchArea_->width(), top, bottom, QPointF(window()->width(), window()->height()), scale);
}

void EntrySwipeArea::cancelStroke() {
  strokeLive_ = false;
  // Without this, zoomFrame would go on replaying fingers that are gone.
  held_.clear();
  // The stroke ends without a swipe: delivery is paused for the last frame.
  const bool listening = swipe_->listening();
  swipe_->Listen(false);
  swipe_->Frame({});
  swipe_->Listen(listening);
  touch_->Frame({}, 1.0 / 60);
  // A panel drag under way is finished as if the finger had lifted.
  if (pinch_) pinch_->PinchFrame({}, overlayShown());
}

void EntrySwipeArea::touchEvent(QTouchEvent* event) {
  // In a window the frames come from the window's own touches (eventFilter).
  if (!watched_) Feed(framesOf(event));
  event->accept();
}

// Ids 1000 and 1001 stay the same through the stroke so the fingers can be followed. A pointer at
// (100, 200) gives fingers at (100, 200) and (140, 200), both with the same movement. A press has
// none, since mouseLast_ still holds the end of the stroke before.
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
  // Moves and releases count only after a two-finger press; otherwise they are ignored like the
  // plain click.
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

// The release will not arrive once the grab is lost, so the mouse stroke is ended here too.
void EntrySwipeArea::mouseUngrabEvent() {
  mouseStroke_ = false;
  if (strokeLive_) cancelStroke();
}
