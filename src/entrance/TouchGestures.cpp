/*
 * Turns per-frame touch lists into two-finger gesture signals, through two trackers that do not
 * call each other. SwipeManager notes where both fingers landed, follows the first listed finger
 * until all have lifted, then classifies that finger's travel as a direction. TouchManager reports
 * landing, movement and lifting while the gesture is still going on, and reads the static SwipeDir
 * to pick the axis it scales. Neither starts a gesture while a pinch runs or while its
 * HasHitACollider is unset.
 */
#include "entrance/TouchGestures.h"

#include <QtMath>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"

bool EntryGesturesAllowed() {
  if (!ScreenController::exists() || ScreenController::SceneChanging) return false;
  const ScreenController& sc = ScreenController::instance();
  if (sc.CurrentScene() != MarouScene::Entry) return false;
  // Without a popup stack there is nothing to ask about overlays, and gestures stay allowed.
  if (const PopupStack* stack = sc.popupStack) {
    if (stack->VisiblePopup() || stack->currentLoadingScreen() || stack->currentShortMessageScreen() ||
        stack->currentModalScreen())
      return false;
  }
  return true;
}

namespace {

// A destroyed pinch controller empties the QPointer, which counts as no pinch.
bool pinchRunning(const QPointer<SwipeTransitoinAndPinchScale>& pinch) {
  return pinch && pinch->isPinchDoing();
}

}  // namespace

// ---- SwipeManager

SwipeManager* SwipeManager::instance_ = nullptr;
Swipe2Dir SwipeManager::SwipeDir = Swipe2Dir::Horizon;
bool SwipeManager::isInWorking = false;

SwipeManager::SwipeManager(double screenWidthPx, QObject* parent)
    : QObject(parent), minSwipeLength(screenWidthPx * 0.2) {
  instance_ = this;
}

SwipeManager::~SwipeManager() {
  // A newer manager may already have taken the slot; its registration must stay.
  if (instance_ == this) instance_ = nullptr;
}

void SwipeManager::Listen(bool listen) {
  listening_ = listen;
  // Not cleared by Listen(false), which only silences the signal while DetectSwipe keeps
  // swipeDirection_ current.
  if (listen) autoDetectSwipes_ = true;
}

void SwipeManager::Frame(const Touches& touches) {
  if (autoDetectSwipes_) DetectSwipe(touches);
}

// True only in the one frame where a tracked stroke ends. DetectSwipe resets the direction in the
// other frames, so swipeDirection() holds a result just until the next tracked frame.
bool SwipeManager::GetTouchInput(const Touches& touches) {
  if (pinchRunning(ScalePinchInOut)) return false;
  if (!TouchDown_) {
    if (touches.size() == 2 && HasHitACollider && HasHitACollider(touches[0].position)) {
      touches_.clear();
      // Keyed by finger id, because the end point must be compared with the start of the same
      // finger even if the list order changes.
      touches_[touches[0].fingerId] = touches[0].position;
      touches_[touches[1].fingerId] = touches[1].position;
      lastFinger = touches[0].fingerId;
      TouchDown_ = isInWorking = true;
    }
    return false;
  }
  // Fingers lifted in this frame are still listed, with phase Ended.
  Touches down;
  for (const auto& t : touches)
    if (t.phase != TouchPoint::Phase::Ended && t.phase != TouchPoint::Phase::Cancelled) down << t;
  if (!down.isEmpty()) {
    secondPressPos = down[0].position;
    lastFinger = down[0].fingerId;
    return false;
  }
  if (!touches.isEmpty()) {
    // The last fingers leave in this frame: where they left counts.
    secondPressPos = touches[0].position;
    lastFinger = touches[0].fingerId;
  }
  TouchDown_ = isInWorking = false;
  return true;
}

void SwipeManager::DetectSwipe(const Touches& touches) {
  if (!GetTouchInput(touches)) {
    swipeDirection_ = Swipe::None;
    return;
  }
  const auto start = touches_.find(lastFinger);
  // A finger that joined after the start has no recorded start position, so its stroke cannot be
  // measured.
  if (start == touches_.end()) {
    swipeDirection_ = Swipe::None;
    return;
  }
  const QPointF v = secondPressPos - start->second;
  // On a screen 1000 pixels wide the limit is 200: a stroke of (120, 150), about 192 long, is
  // dropped.
  if (qSqrt(QPointF::dotProduct(v, v)) < minSwipeLength) {
    swipeDirection_ = Swipe::None;
    return;
  }
  swipeDirection_ = GetSwipeDirByTouch(v, useEightDirections);
  if (listening_) Q_EMIT OnSwipeDetected(swipeDirection_);
}

Swipe SwipeManager::GetSwipeDirByTouch(const QPointF& v, bool useEightDirections) {
  const double length = qSqrt(QPointF::dotProduct(v, v));
  const QPointF n = length > 0.00001 ? v / length : QPointF();
  const double threshold = useEightDirections ? eightDirAngle : fourDirAngle;
  static const std::pair<Swipe, QPointF> table[] = {
      {Swipe::Up, CardinalDirection::Up},           {Swipe::Down, CardinalDirection::Down},
      {Swipe::Right, CardinalDirection::Right},     {Swipe::Left, CardinalDirection::Left},
      {Swipe::UpRight, CardinalDirection::UpRight}, {Swipe::UpLeft, CardinalDirection::UpLeft},
      {Swipe::DownRight, CardinalDirection::DownRight}, {Swipe::DownLeft, CardinalDirection::DownLeft}};
  // The first match wins, so the table order matters. With 0.5 an exact diagonal up right (0.71,
  // -0.71) already matches Up. With 0.906 a stroke 30 degrees right of up scores 0.87 on Up and
  // fails, then 1.37 on UpRight. A zero vector matches nothing.
  for (const auto& [swipe, d] : table)
    if (QPointF::dotProduct(n, d) > threshold) return swipe;
  return Swipe::None;
}

// ---- TouchManager

bool TouchManager::fingersDown = false;

bool TouchManager::GetTouchDownInput(const Touches& touches) const {
  if (pinchRunning(ScalePinchInOut) || touches.size() != 2) return false;
  if (!HasHitACollider) return false;
  if (!HasHitACollider(touches[0].position) && !HasHitACollider(touches[1].position)) return false;
  return touches[0].phase == TouchPoint::Phase::Began || touches[1].phase == TouchPoint::Phase::Began;
}

void TouchManager::Frame(const Touches& touches, double frameTime) {
  bool anyDown = false;
  for (const auto& t : touches)
    anyDown = anyDown || (t.phase != TouchPoint::Phase::Ended && t.phase != TouchPoint::Phase::Cancelled);
  if (GetTouchDownInput(touches)) {
    fingersDown = true;
    if (listenDown) Q_EMIT OnTouchDownDetected();
  } else if (fingersDown && !anyDown) {
    // Cleared before the signal, so one gesture reports one lift. The lift is sent even when
    // listenDown is off.
    fingersDown = false;
    Q_EMIT OnTouchUpDetected();
    return;
  }
  if (!fingersDown || !listenMoves || touches.isEmpty()) return;
  const TouchPoint& t = touches[0];
  // Rescales the movement to this frame's duration: 10 pixels over 0.032 s become 5 in a 0.016 s
  // frame.
  const double k = frameTime / (t.deltaTime > 0 ? t.deltaTime : frameTime);
  if (SwipeManager::SwipeDir == Swipe2Dir::Horizon) {
    const double dx = t.deltaPosition.x() * k;
    // Movement across the chosen axis goes along unscaled, and on its own sends nothing.
    if (dx != 0) Q_EMIT OnTouchPosition(QPointF(dx, t.deltaPosition.y()));
  } else {
    const double dy = t.deltaPosition.y() * k;
    if (dy != 0) Q_EMIT OnTouchPosition(QPointF(t.deltaPosition.x(), dy));
  }
}
