/*
 * Keeps the header below the status bar and sends the back control to the scene controller;
 * without a controller, both do nothing.
 */
#include "core/HeaderOnlyScreen.h"

#include <algorithm>

#include "core/ScreenController.h"
#include "platform/BindingAndroidIos.h"

void HeaderOnlyScreen::componentComplete() {
  QQuickItem::componentComplete();
  SetupSafeAreaLayout();
}

void HeaderOnlyScreen::SetupSafeAreaLayout() {
  if (!ScreenController::exists()) return;
  auto& sc = ScreenController::instance();
  double top = sc.statusBarHeight;
  // A negative inset means not measured yet; the platform's value is divided by the canvas scale
  // to give layout units.
  if (top < 0) top = BindingAndroidIos::StatusBarHeight() / sc.CanvasScaleFactor();
  top = std::max(0.0, top);
  if (top == headerTop_) return;
  headerTop_ = top;
  Q_EMIT headerTopChanged();
}

void HeaderOnlyScreen::Back() {
  if (ScreenController::exists()) ScreenController::instance().BackScene(true);
}
