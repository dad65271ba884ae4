#include "entrance/SwipeTransitoinAndPinchScale.h"

#include "core/ScreenController.h"

void SwipeTransitoinAndPinchScale::setThisScene(int scene) {
  ThisScene = MarouScene(scene);
  Q_EMIT changed();
}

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

void SwipeTransitoinAndPinchScale::UpdateMoveTransition(double dx) {
  if (!isSwipeDoing_ || !SwipeTransition || !onOwnScene()) return;
  auto& sc = ScreenController::instance();
  const double r = sc.SceneCurrentRTOrgX, w = sc.SceneLocalWidth;
  ScenePanel* cur = sc.SceneCurrentRT();
  ScenePanel* prev = sc.ScenePrevRT();
  ScenePanel* next = sc.SceneNextRT();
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
  if (!isSwipeDoing_) return;
  isSwipeDoing_ = false;
  Q_EMIT changed();
  if (ScreenController::exists()) ScreenController::instance().ContentResetPosOrTransiton();
}
