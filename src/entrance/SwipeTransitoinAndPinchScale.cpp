/*
 * Turns touches into two gestures on one scene: a sideways drag that moves the neighbouring panels
 * along with the finger, and a two-finger zoom with one-finger panning. PinchFrame takes the
 * touches and decides: two fingers zoom, one finger pans while zoomed and otherwise drags, and any
 * other count ends a drag. StartPinch must run first for zooming, since it supplies the window,
 * insets and scale that the area test and pan limits use. When a drag ends, ScreenController
 * settles the panels.
 */
#include "entrance/SwipeTransitoinAndPinchScale.h"

#include <QtMath>

#include "core/ScreenController.h"
#include "entrance/TouchGestures.h"

void SwipeTransitoinAndPinchScale::setThisScene(int scene) {
  ThisScene = MarouScene(scene);
  Q_EMIT changed();
}

// A true result also guarantees a current panel, which is why UpdateMoveTransition uses it without
// a null check.
bool SwipeTransitoinAndPinchScale::onOwnScene() const {
  if (!ScreenController::exists() || ScreenController::SceneChanging) return false;
  const auto& sc = ScreenController::instance();
  return sc.CurrentScene() == ThisScene && sc.SceneCurrentRT();
}

void SwipeTransitoinAndPinchScale::SwipeStartJob() {
  if (!SwipeTransition || !onOwnScene()) return;
  isSwipeDoing_ = true;
  ScreenController::instance().EntrySceneSetAntiScreenCapture();
  Q_EMIT changed();
}

SwipeTransitoinAndPinchScale::SwipeDir SwipeTransitoinAndPinchScale::GetSwipeDir(QPointF delta) {
  // Too short a move stays undecided. Beyond that, a slope above 0.7 is vertical: (100, 80) is
  // vertical since 80 > 70, (100, 60) is horizontal.
  if (QPointF::dotProduct(delta, delta) < DragDecisionLength * DragDecisionLength) return SwipeDir::NONE;
  return std::abs(delta.y()) > 0.7 * std::abs(delta.x()) ? SwipeDir::VERTICAL : SwipeDir::HOLIZONTAL;
}

void SwipeTransitoinAndPinchScale::setSwipeDir(SwipeDir dir) {
  if (swipeDir_ == dir) return;
  swipeDir_ = dir;
  Q_EMIT changed();
}

void SwipeTransitoinAndPinchScale::FrameDragStart(const QPointF& p) {
  // Only a finger inside the gesture area (below the top inset, above the
  // bottom one) drags the panels.
  if (pinchScaleEnable_ && !areaTest(p)) return;
  SwipeStartJob();
  // SwipeStartJob can refuse, so the flag tells whether a drag is running before its origin is
  // set.
  if (!isSwipeDoing_) return;
  swipeBegan_ = p;
  setSwipeDir(SwipeDir::NONE);
}

void SwipeTransitoinAndPinchScale::UpdateMoveTransition(double dx) {
  if (!isSwipeDoing_ || !SwipeTransition || !onOwnScene()) return;
  // While zoomed one finger pans the content instead (PinchFrame).
  if (currentScale_ > defaultScale_) return;
  auto& sc = ScreenController::instance();
  const double r = sc.SceneCurrentRTOrgX, w = sc.SceneLocalWidth;
  ScenePanel* cur = sc.SceneCurrentRT();
  ScenePanel* prev = sc.ScenePrevRT();
  ScenePanel* next = sc.SceneNextRT();
  // With r = 0, w = 720 and dx = 100, the current panel sits at 100 and the previous one at -620,
  // while the next is hidden at 720. Without a neighbour on that side nothing moves.
  if (dx > 0 && prev) {
    const bool wasVisible = prev->visible();
    prev->setVisible(true);
    cur->setX(r + dx);
    if (SceneHooks* hooks = prev->hooks(); hooks && !wasVisible) hooks->SetupSafeAreaLayout();
    prev->setX(r + dx - w);
    if (next) {
      next->setVisible(false);
      next->setX(r + w);
    }
  } else if (dx < 0 && next) {
    const bool wasVisible = next->visible();
    next->setVisible(true);
    cur->setX(r + dx);
    // Layout and list rebuild run only on the step that reveals the panel, not on each move of the
    // drag.
    if (!wasVisible) {
      if (SceneHooks* hooks = next->hooks()) {
        hooks->SetupSafeAreaLayout();
        if (next->scene() == MarouScene::Detail) hooks->ReList();
      }
    }
    next->setX(r + dx + w);
    if (prev) {
      prev->setVisible(false);
      prev->setX(r - w);
    }
  }
}

void SwipeTransitoinAndPinchScale::UpdateMoveTransitionPixels(double px) {
  if (!ScreenController::exists()) return;
  UpdateMoveTransition(px / ScreenController::instance().CanvasScaleFactor());
}

void SwipeTransitoinAndPinchScale::SwipeEnd() {
  // A second call does nothing, so the controller is asked to settle the panels once per drag.
  if (!isSwipeDoing_) return;
  isSwipeDoing_ = false;
  Q_EMIT changed();
  if (ScreenController::exists()) ScreenController::instance().ContentResetPosOrTransiton();
}

// ---- Zoom

void SwipeTransitoinAndPinchScale::StartPinch(double areaWidth, double insetTop, double insetBottom,
                                              QPointF windowPx, double screenScale, double defaultScale) {
  pinchScaleEnable_ = true;
  areaWidth_ = areaWidth;
  insetTop_ = std::abs(insetTop);
  insetBottom_ = std::abs(insetBottom);
  window_ = windowPx;
  // Window pixels are divided by this scale later, so zero or less becomes 1.
  screenScale_ = screenScale > 0 ? screenScale : 1;
  // The insets are taken in layout units as they are.
  areaCenter_ = QPointF(window_.x() * 0.5, insetTop_ + (window_.y() - insetTop_ - insetBottom_) * 0.5);
  defaultScale_ = currentScale_ = pivotScale_ = defaultScale;
  // The present pivot and target become the position that ResetZoom restores.
  pivotDefPos_ = pivot_;
  targetDefPos_ = target_;
  SetPosMinMax(defaultScale_);
}

// Touches are in window pixels and the insets are not, hence the factor: a top inset of 100 at
// scale 2 admits y from 200. The edges count as inside.
bool SwipeTransitoinAndPinchScale::areaTest(const QPointF& p) const {
  return p.x() >= 0 && p.x() <= window_.x() && p.y() >= screenScale_ * insetTop_ &&
         p.y() <= window_.y() - screenScale_ * insetBottom_;
}

void SwipeTransitoinAndPinchScale::PinchStartJob(const TouchPoint& t0, const TouchPoint& t1) {
  if (!areaTest(t0.position) || !areaTest(t1.position)) return;
  isPinchDoing_ = true;
  const QPointF d = t0.position - t1.position;
  // The lower bound avoids a division by zero in PinchFrame when both fingers report the same
  // point.
  beganDist_ = std::max(1e-6, qSqrt(QPointF::dotProduct(d, d)));
  beganScale_ = pivotScale_;
  const QPointF m = ((t0.position + t1.position) / 2 - areaCenter_) / screenScale_;
  // The content stays where it is on the screen; the zoom centre becomes the
  // midpoint of the fingers.
  const QPointF previous = pivot_;
  pivot_ = m;
  // Content is offset by pivot + target * scale. Adding the pivot's shift divided by the scale
  // keeps that sum unchanged.
  target_ += (previous - m) / pivotScale_;
  Q_EMIT changed();
  Q_EMIT zoomChanged();
}

void SwipeTransitoinAndPinchScale::UpdateScale(double s) {
  pivotScale_ = s;
  SetPosMinMax(s);
  Q_EMIT zoomChanged();
}

// Pan limits are half of what the zoomed content overhangs: width 720 at scale 2 gives 360 each
// way, scale 1 gives 0. Scales below the default count as the default.
void SwipeTransitoinAndPinchScale::SetPosMinMax(double s) {
  const double sc = std::max(s, defaultScale_);
  const double w = areaWidth_ / 2;
  posMaxX_ = std::abs(sc * w - w);
  posMinX_ = -posMaxX_;
  const double h = (window_.y() / screenScale_ - insetTop_ - insetBottom_) / 2;
  posMaxY_ = std::abs(sc * h - h);
  posMinY_ = -posMaxY_;
}

void SwipeTransitoinAndPinchScale::PositionCorrect() {
  pivot_ = QPointF(std::clamp(pivot_.x(), posMinX_, posMaxX_), std::clamp(pivot_.y(), posMinY_, posMaxY_));
  Q_EMIT zoomChanged();
}

void SwipeTransitoinAndPinchScale::ResetPivotToTargetPos() {
  const QPointF t = target_;
  target_ = targetDefPos_;
  // Moves the target's offset into the pivot, so the content stays in place while the target
  // returns to its default.
  pivot_ -= (targetDefPos_ - t) * currentScale_;
  Q_EMIT zoomChanged();
}

void SwipeTransitoinAndPinchScale::PinchResetFlag() {
  if (!isPinchDoing_) return;
  isPinchDoing_ = false;
  ResetPivotToTargetPos();
  // Folding in the target can push the pivot past the limits, so clamping comes second.
  PositionCorrect();
  Q_EMIT changed();
}

void SwipeTransitoinAndPinchScale::ScaleMinMaxEasing() {
  const double c = currentScale_, d = defaultScale_;
  double next = c;
  // Each call closes 1/EasingDiv of the gap and snaps once within 0.1. A double tap eases back to
  // the default from any scale, and its flag lasts until the snap.
  if (c < d || isDoubleTaped_) {
    next = c + (d - c) / EasingDiv;
    if (std::abs(d - c) <= 0.1) {
      next = d;
      isDoubleTaped_ = false;
    }
  } else if (c > MaxScale) {
    next = std::abs(MaxScale - c) <= 0.1 ? MaxScale : c + (MaxScale - c) / EasingDiv;
  } else {
    return;
  }
  currentScale_ = next;
  UpdateScale(next);
  PositionCorrect();
}

void SwipeTransitoinAndPinchScale::PinchFrame(const QList<TouchPoint>& touches, bool overlayShown) {
  if (!ScreenController::exists() || ScreenController::SceneChanging) return;
  const auto& history = ScreenController::HistoryStack;
  if (!history.isEmpty() && history.first() != ThisScene) return;
  using Phase = TouchPoint::Phase;
  if (pinchScaleEnable_ && !overlayShown && !SwipeManager::isInWorking && !TouchManager::fingersDown &&
      touches.size() >= 2) {
    const TouchPoint& t0 = touches[0];
    const TouchPoint& t1 = touches[1];
    if (!areaTest(t0.position) || !areaTest(t1.position)) return;
    // A pinch also starts below on a move when none is running, for instance if the first finger's
    // start was missed or fell outside the area.
    if (t0.phase == Phase::Began) {
      PinchStartJob(t0, t1);
    } else if (t0.phase != Phase::Moved && t1.phase != Phase::Moved) {
      return;
    } else if (isPinchDoing_) {
      const QPointF d = t0.position - t1.position;
      // Scale follows the finger distance: 200 apart at scale 1, then 300 apart, gives 1.5. Only
      // MinScale limits it here; an excess over MaxScale is eased back after the fingers lift.
      const double scale = std::max(MinScale, qSqrt(QPointF::dotProduct(d, d)) * beganScale_ / beganDist_);
      currentScale_ = scale;
      UpdateScale(scale);
    } else {
      PinchStartJob(t0, t1);
    }
    return;
  }
  // Runs on frames without touches too, which lets the easing finish after release.
  if (pinchScaleEnable_) {
    PinchResetFlag();
    ScaleMinMaxEasing();
  }
  if (touches.size() != 1 || overlayShown) {
    // The finger lifted (or a second came down, or an overlay took the
    // screen): the scene controller finishes a drag that moved the panels.
    const bool finish = isSwipeDoing_ || swipeDir_ == SwipeDir::HOLIZONTAL;
    isSwipeDoing_ = false;
    setSwipeDir(SwipeDir::NONE);
    if (finish) {
      Q_EMIT changed();
      ScreenController::instance().ContentResetPosOrTransiton();
    }
    return;
  }
  const TouchPoint& t = touches[0];
  if (t.tapCount > 1) {
    isDoubleTaped_ = true;
    return;
  }
  if (t.phase == Phase::Began) {
    panFrom_ = t.position;
    FrameDragStart(t.position);
  } else if (t.phase == Phase::Moved) {
    if (currentScale_ > defaultScale_) {
      // Zoomed: one finger pans, incrementally, in window pixels.
      pivot_ += t.position - panFrom_;
      panFrom_ = t.position;
      PositionCorrect();
    } else if (!isSwipeDoing_) {
      // The drag could not start at touch-down, for example outside the area, so its origin is the
      // first accepted position.
      FrameDragStart(t.position);
    } else if (swipeDir_ == SwipeDir::NONE) {
      const double scale = ScreenController::instance().CanvasScaleFactor();
      // The direction is decided once per drag. A vertical one matches no branch here, so the
      // panels stay put until release.
      setSwipeDir(GetSwipeDir((t.position - swipeBegan_) / (scale > 0 ? scale : 1.0)));
    } else if (swipeDir_ == SwipeDir::HOLIZONTAL) {
      UpdateMoveTransitionPixels(t.position.x() - swipeBegan_.x());
    }
  }
}

void SwipeTransitoinAndPinchScale::ResetZoom() {
  if (!pinchScaleEnable_) return;
  UpdateScale(defaultScale_);
  pivot_ = pivotDefPos_;
  target_ = targetDefPos_;
  Q_EMIT zoomChanged();
}
