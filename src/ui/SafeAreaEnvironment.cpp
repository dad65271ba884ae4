#include "ui/SafeAreaEnvironment.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "core/ScreenController.h"
#include "ui/SafeAreaPlatform.h"

namespace {
constexpr double kReferenceWidth = 750;
double gStatusBar = -1, gBottom = -1;
double gNetworkBar = 0, gAccidentBar = 0;
}  // namespace

namespace SafeAreaEnvironment {

double StatusBarHeight() {
  return gStatusBar;
}
double SafeAreaBottom() {
  return gBottom;
}

void TakeInsetsFromPlatform(const QQuickItem* screen) {
  const double scale = CanvasScaleFactor(screen);
  gStatusBar = SafeAreaPlatform::instance().StatusBarHeight() / scale;
  gBottom = SafeAreaPlatform::instance().SafeAreaBottom() / scale;
}

void ForgetInsets() {
  gStatusBar = gBottom = -1;
}

double NetworkBarHeight() {
  return gNetworkBar;
}
double AccidentBarHeight() {
  return gAccidentBar;
}
void SetBarHeights(double network, double accident) {
  gNetworkBar = network;
  gAccidentBar = accident;
}
void HandOverBars(MarouScreen*) {}

double CanvasScaleFactor(const QQuickItem* item) {
  const QQuickWindow* w = item ? item->window() : nullptr;
  if (!w || w->width() <= 0) return 1.0;
  return w->width() / kReferenceWidth;
}

QString SceneTitle(int scene) {
  return ScreenController::exists() ? ScreenController::instance().MarouSceneToTitle(MarouScene(scene)) : QString();
}

}  // namespace SafeAreaEnvironment
