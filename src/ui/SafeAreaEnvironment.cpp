#include "ui/SafeAreaEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "core/ScreenController.h"
#include "ui/MarouScreen.h"
#include "ui/SafeAreaPlatform.h"

namespace {
constexpr double kReferenceWidth = 750;
double gStatusBar = -1, gBottom = -1;
double gNetworkBar = 0, gAccidentBar = 0;
SafeAreaEnvironment::BarOwner gNetworkOwner;
SafeAreaEnvironment::BarOwner gAccidentOwner;
}  // namespace

namespace SafeAreaEnvironment {

// The measured insets belong to the scene controller; widgets and screens
// built without one (tests) keep them here.
float* statusBarSlot() {
  return ScreenController::exists() ? &ScreenController::instance().statusBarHeight : nullptr;
}
float* bottomSlot() {
  return ScreenController::exists() ? &ScreenController::instance().safeAreaBottom : nullptr;
}

double StatusBarHeight() {
  const float* slot = statusBarSlot();
  return slot ? *slot : gStatusBar;
}
double SafeAreaBottom() {
  const float* slot = bottomSlot();
  return slot ? *slot : gBottom;
}

void TakeInsetsFromPlatform(const QQuickItem* screen) {
  const double scale = CanvasScaleFactor(screen);
  gStatusBar = SafeAreaPlatform::instance().StatusBarHeight() / scale;
  gBottom = SafeAreaPlatform::instance().SafeAreaBottom() / scale;
  if (float* slot = statusBarSlot()) *slot = float(gStatusBar);
  if (float* slot = bottomSlot()) *slot = float(gBottom);
}

void ForgetInsets() {
  gStatusBar = gBottom = -1;
  if (float* slot = statusBarSlot()) *slot = -1;
  if (float* slot = bottomSlot()) *slot = -1;
}

double NetworkBarHeight() {
  return std::max(gNetworkBar, gNetworkOwner.height ? gNetworkOwner.height() : 0.0);
}
double AccidentBarHeight() {
  return std::max(gAccidentBar, gAccidentOwner.height ? gAccidentOwner.height() : 0.0);
}
void SetBarHeights(double network, double accident) {
  gNetworkBar = network;
  gAccidentBar = accident;
}
void HandOverBars(MarouScreen* screen) {
  // The network bar is the header's element named "CheckBar"; a screen
  // without one shows no bar, and its layout keeps no room for it.
  QQuickItem* bar = screen && screen->header ? screen->header->findChild<QQuickItem*>(QStringLiteral("CheckBar")) : nullptr;
  // A panel prepared beside the current one (Used left of Top) only takes the
  // bar's state; the current screen keeps the controller.
  const ScenePanel* current = ScreenController::exists() ? ScreenController::instance().SceneCurrentRT() : nullptr;
  const SceneHooks* currentHooks = current ? current->hooks() : nullptr;
  const bool isCurrent = !currentHooks || currentHooks == static_cast<SceneHooks*>(screen);
  if (gNetworkOwner.takeBar) gNetworkOwner.takeBar(screen, bar, isCurrent);
  QQuickItem* accidentBar =
      screen && screen->header ? screen->header->findChild<QQuickItem*>(QStringLiteral("InAccidentBar")) : nullptr;
  if (gAccidentOwner.takeBar) gAccidentOwner.takeBar(screen, accidentBar, isCurrent);
}

void SetNetworkBarOwner(BarOwner owner) {
  gNetworkOwner = std::move(owner);
}

void SetAccidentBarOwner(BarOwner owner) {
  gAccidentOwner = std::move(owner);
}

double CanvasScaleFactor(const QQuickItem* item) {
  const QQuickWindow* w = item ? item->window() : nullptr;
  if (!w || w->width() <= 0) return 1.0;
  return w->width() / kReferenceWidth;
}

QString SceneTitle(int scene) {
  return ScreenController::exists() ? ScreenController::instance().MarouSceneToTitle(MarouScene(scene))
                                    : QString();
}

}  // namespace SafeAreaEnvironment
