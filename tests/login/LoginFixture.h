#pragma once
// The login scenes as the application runs them: the application window
// offscreen, the real wiring (popup stack, server client, login wiring), the
// development server on loopback HTTPS, a fresh state file, and the manual
// clock stepped frame by frame while the event loop runs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenInfo.h"
#include "devserver/DevServer.h"
#include "login/ScreenLoginBase.h"
#include "net/API.h"
#include "store/AppInfo.h"
#include "support/SampleServer.h"
#include "support/SceneHarness.h"
#include "tickets/ScreenTop.h"
#include "entrance/EntranceScenes.h"
#include "tickets/TicketScenes.h"

namespace loginfx {

using sample::kDemoTel;

class LoginScene : public sample::SampleServerTest {
 protected:
  LoginScene() : SampleServerTest(/*quiet=*/true) {}
  void SetUp() override {
    SampleServerTest::SetUp();
    if (HasFatalFailure()) return;
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app/files")));
    ScreenLoginBase::SMSErrorCode = QStringLiteral("");
    ScreenTop::ResetStaticVar();
    AddEntranceScenes();  // the types the app registers, in its order
    AddTicketScenes();
  }

  void TearDown() override {
    h_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SampleServerTest::TearDown();
    AppInfo::Unload();
    ScreenTop::IsPrevLogin = false;
  }

  // Starts the application on the device; tutorialSeen skips the first-run tutorial.
  void Launch(const DeviceProfile& profile = {}, bool tutorialSeen = true) {
    AppInfo::instance().IsDisplayedLoginTutorialSMS = tutorialSeen;
    AppInfo::instance().Save();
    SceneHarness::Options o;
    o.withWindow = true;
    o.recordingScreens = false;
    o.profile = profile;
    h_ = std::make_unique<SceneHarness>(o);
    AppWiring::Wire(h_->sc(), profile);
    h_->Start();
  }

  ScreenController& sc() { return h_->sc(); }
  PopupStack& popups() { return *h_->sc().popupStack; }

  // Until pred holds: the clock stands still while a request is out (the
  // answer comes "at once" in the app's time) and steps a frame otherwise.
  bool Until(const std::function<bool()>& pred, int boundMs = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!pred()) {
      if (elapsed.elapsed() > boundMs) return false;
      Frame();
    }
    return true;
  }
  void Frame() {
    if (API::instance().transport().inFlight() > 0) {
      QTimer wake;
      wake.start(5);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    } else {
      h_->clock().advance(16);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  // Until nothing is in flight, no slide runs and no overlay waits, for ten
  // frames in a row (a deferred step may still start a request).
  bool Settle() {
    int quiet = 0;
    return Until([&] {
      const bool idle = API::instance().transport().inFlight() == 0 && !ScreenController::SceneChanging &&
                        !(sc().ops.IsLoadingShown && sc().ops.IsLoadingShown());
      quiet = idle ? quiet + 1 : 0;
      return quiet >= 10;
    });
  }
  // Lets answers arrive without moving the clock further than a few frames.
  void Drain(int rounds = 30) {
    for (int i = 0; i < rounds; ++i) Frame();
  }

  template <typename T>
  T* Screen() {
    ScenePanel* panel = sc().SceneCurrentRT();
    return panel ? qobject_cast<T*>(panel->screen()) : nullptr;
  }
  ScreenInfo* Dialog() { return qobject_cast<ScreenInfo*>(popups().VisiblePopup()); }
  // The visible dialog once it shows, or null.
  ScreenInfo* WaitDialog() {
    Until([this] { return Dialog() != nullptr; }, 10000);
    return Dialog();
  }
  void CloseDialog() {
    if (auto* d = Dialog()) d->CloseTapped();
    Drain(3);
  }

  QStringList Actions() const {
    QStringList out;
    for (const auto& r : server_->Requests()) out << r.action;
    return out;
  }
  int Count(const QString& action) const { return int(Actions().count(action)); }
  void Fault(const QString& action, const QString& kind) {
    QString error;
    ASSERT_TRUE(server_->SetFault(action, kind, &error)) << error.toStdString();
  }

  std::unique_ptr<SceneHarness> h_;
};

}  // namespace loginfx
