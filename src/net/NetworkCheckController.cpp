/*
 * Shows or hides a screen's bar according to whether the network is reachable, and signals when
 * the bar's height changes. Once Attach() has connected the signals, frames drive Tick(), which
 * runs Check() when TIME_OUT has passed since the last check; a resume checks at once.
 */
#include "net/NetworkCheckController.h"

#include "core/SceneHooks.h"
#include "core/TimeSource.h"
#include "platform/AppLifecycle.h"
#include "platform/PlatformBackend.h"

NetworkCheckController& NetworkCheckController::instance() {
  static NetworkCheckController controller;
  return controller;
}

bool NetworkCheckController::Reachable() const {
  return PlatformBackend::instance().networkReachability() != PlatformBackend::Reachability::None;
}

// A null `screen` keeps the current screen and bar, and `bar` is then ignored.
void NetworkCheckController::CheckAndSetBar(QObject* screen, QQuickItem* bar) {
  if (screen) {
    CurrentScreen = screen;
    CurrentBar = bar;
  }
  const double before = BarHeight;
  const bool show = !Reachable();
  if (CurrentBar) {
    CurrentBar->setVisible(show);
    BarHeight = show ? BAR_HEIGHT : 0;
  } else {
    // With no bar to show, the height is 0 even when offline.
    BarHeight = 0;
  }
  lastCheckMs_ = TimeSource::instance().runningMs();
  if (before != BarHeight) Q_EMIT changed();
}

void NetworkCheckController::ApplyToBar(QQuickItem* bar) const {
  if (bar) bar->setVisible(BarHeight > 0);
}

void NetworkCheckController::Check() {
  const bool wasDisplayed = IsDisplayed();
  CheckAndSetBar();
  if (wasDisplayed == IsDisplayed()) return;
  if (auto* hooks = dynamic_cast<SceneHooks*>(CurrentScreen.data())) hooks->SetupSafeAreaLayout();
}

void NetworkCheckController::Tick(qint64 runningMs) {
  // Restarts the wait after Attach() or when the clock goes back: from 9000 to 200, the difference
  // would stay negative until the clock caught up.
  if (lastCheckMs_ < 0 || runningMs < lastCheckMs_) lastCheckMs_ = runningMs;
  if (runningMs - lastCheckMs_ >= TIME_OUT) Check();
}

void NetworkCheckController::OnResume() {
  Check();
}

void NetworkCheckController::Attach() {
  // Follows the time source in force now (tests install their own clock).
  disconnect(frameConnection_);
  // Otherwise a second Attach() would check twice per resume.
  disconnect(resumeConnection_);
  lastCheckMs_ = -1;
  frameConnection_ = connect(&TimeSource::instance(), &TimeSource::frame, this, [this](qint64 ms) { Tick(ms); });
  resumeConnection_ = connect(&AppLifecycle::instance(), &AppLifecycle::applicationPause, this, [this](bool paused) {
    if (!paused) OnResume();
  });
}
