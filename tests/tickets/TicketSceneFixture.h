#pragma once
// Scene tests of one ticket (the detail and entry scenes): the holder signed
// in with ticket_ as the only usable ticket, the scene controller in a window
// on the manual clock at 10:00 today, wired as the app wires it. No server
// runs: the upload and ticket-list steps answer at once, the server's error
// texts are not fetched, and whatever the screens post goes to a peer on
// loopback (peer_) that records it and answers 200 (its version answer sets
// the server clock to 10:00), so a scene test never waits on a name lookup
// or depends on the machine's network.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/AppWiring.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "core/ServerClock.h"
#include "entrance/EntranceScenes.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/RawPeer.h"
#include "support/SceneHarness.h"
#include "tickets/PeopleFixture.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace peoplefx {

class TicketScene : public testing::Test {
 protected:
  // Stores the holder and ticket_ (`prepare` adds to the stored state), then
  // shows Top; `wire` adds to the app's wiring before the start.
  void StartScenes(const std::function<void(AppInfo&)>& prepare,
                   const std::function<void(ScreenController&)>& wire = {}) {
    AddTicketScenes();
    AddEntranceScenes();
    ASSERT_TRUE(certs_.ok);
    peer_ = std::make_unique<rawpeer::RawPeer>(certs_.paths);
    previousApi_ = API::instance().runSettings();
    ASSERT_TRUE(nettest::ConfigureFor(API::instance(), peer_->url(), certs_.paths.caCert));
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.SessionId = QStringLiteral("s");
    if (prepare) prepare(info);
    info.AvailableTickets = {ticket_};
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;
    SceneHarness::Options options;
    options.withWindow = true;
    options.recordingScreens = false;
    options.sessionId = QStringLiteral("s");
    harness_ = std::make_unique<SceneHarness>(options);
    harness_->clock().setNow(QDateTime(kToday, QTime(10, 0)));
    AppWiring::Wire(harness_->sc(), DeviceProfile{});
    harness_->sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
    harness_->sc().ops.GetTicketData = [](bool, std::function<void(int)> cb) { cb(200); };
    harness_->sc().ops.FetchErrorMessages = {};  // the built-in texts
    if (wire) wire(harness_->sc());
    ASSERT_NE(harness_->window(), nullptr);
    harness_->Start();
    harness_->Step(100);
  }
  void TearDown() override {
    // What the test posted is answered before its peer goes, so no request
    // outlives the test.
    EXPECT_TRUE(RunUntil([] { return InFlight() == 0; })) << InFlight() << " requests unanswered";
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
    API::instance().configure(previousApi_);
    peer_.reset();
  }
  // Opens `scene` of ticket_ as a tap on its cell does.
  template <class Screen>
  Screen* OpenScene(MarouScene scene) {
    AppInfo::instance().CurrentTicket = ticket_;
    harness_->sc().ChangeScene(scene, false, true, true);
    harness_->Transition();
    harness_->Step(100);
    return qobject_cast<Screen*>(harness_->sc().SceneCurrentRT()->screen());
  }
  // Runs the event loop (answers from the peer arrive as events) until
  // done() holds; false if it never does.
  template <typename Pred>
  static bool RunUntil(Pred done, int boundMs = 20000) {
    return nettest::RunUntil(done, boundMs);
  }
  // Requests the screens started and the peer did not answer yet.
  static int InFlight() { return API::instance().transport().inFlight(); }
  // The server's clock as the version answer would set it, `offsetMin` from the device's.
  void serverClock(int offsetMin) {
    harness_->sc().serverClock->SetServerTime(
        PinoExtensions::ToServerPattern(harness_->clock().now().addSecs(qint64(offsetMin) * 60)));
  }

  QTemporaryDir dir_;
  rawpeer::PeerCerts certs_;
  std::unique_ptr<rawpeer::RawPeer> peer_;
  API::RunSettings previousApi_;
  APIRecords::TicketPtr ticket_;
  std::unique_ptr<SceneHarness> harness_;
};

}  // namespace peoplefx
