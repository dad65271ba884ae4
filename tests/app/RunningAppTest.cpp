// The application as main() puts it together (screens registered, the scene
// controller wired by AppWiring, the window loaded offscreen) against the
// development server: what the platform's lifecycle and links do to it.
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "platform/AppLifecycle.h"
#include "store/AppInfo.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"
#include "support/SampleServer.h"
#include "tickets/ScreenTop.h"

namespace {

using sample::kDemoTel;

// Starts the wired application against the sample server, with a manual clock and a fake platform,
// and leaves each test with a settled Top scene and an empty request list. Tests then report
// pauses or links through AppLifecycle, drive time and network together with settle(), and read
// the effect from the controller and from the requests the server recorded. Controller and engine
// are taken down in that order, and the static state of ScreenTop and AppInfo is cleared before
// and after each test.
class RunningApp : public sample::SampleServerTest {
 protected:
  void SetUp() override {
    SampleServerTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function; without this check the
    // set-up would go on without a working server.
    if (HasFatalFailure()) return;

    // The old instance is dropped before the folder changes, so the instance() call below works on
    // this test's own folder.
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app/files")));
    // The session is issued by the same server that will check it, so the app starts as a
    // signed-in user.
    AppInfo::instance().Set(kDemoTel, server_->Service().IssueSession(kDemoTel), QStringLiteral("AID-demo"));
    // ticketResponsedAtStart is static and outlives a scene; a value left by an earlier test could
    // make topSettled() true before this app has its list.
    ScreenTop::ResetStaticVar();

    // As main() does it.
    AppWiring::RegisterScreens();
    sc_ = std::make_unique<ScreenController>();
    AppWiring::Wire(*sc_, DeviceProfile{});
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->load(QUrl(QStringLiteral("qrc:/qml/app/Main.qml")));
    // A QML file that fails to load leaves the list of root objects empty, and first() must not be
    // called on an empty list.
    ASSERT_FALSE(engine_->rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    ASSERT_NE(window_, nullptr);
    sc_->AttachCanvas(window_, engine_.get(), window_->findChild<QQuickItem*>(QStringLiteral("SceneParent")));
    AppWiring::WatchDesktopWindow(window_);
    sc_->Start();
    ASSERT_TRUE(settle([&] { return topSettled(); }));
    // The requests of the start-up are forgotten, so each test counts only what it causes itself.
    server_->ClearRequests();
  }
  void TearDown() override {
    // The controller goes first, while the engine behind its scene items still exists. Deferred
    // deletes are delivered after each step, because no event loop runs here to do it.
    sc_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
    SampleServerTest::TearDown();
  }

  // Runs the event loop (server answers) and the frames after them.
  bool settle(const std::function<bool()>& done) {
    // Each round moves the clock by one 16 ms frame before asking done(), so animations and timers
    // progress along with the network. Four more frames (64 ms) follow, for work that falls due
    // just after the condition holds; the result is still that of the wait.
    const bool ok = nettest::RunUntil([&] {
      clock_->advance(16);
      return done();
    });
    clock_->advance(16 * 4);
    return ok;
  }
  ScreenTop* top() const {
    // The result is null while another scene is current, while there is no panel, or while the
    // panel's item is not a ScreenTop, so callers have to check it.
    ScenePanel* panel = sc_->SceneCurrentRT();
    return sc_->CurrentScene() == MarouScene::Top && panel ? qobject_cast<ScreenTop*>(panel->item())
                                                           : nullptr;
  }
  bool topSettled() const {
    // No single flag is enough: the list must have been answered, no update may be running, the
    // slide must be over and the loading screen gone.
    ScreenTop* s = top();
    return s && !s->doingUpdate && ScreenTop::ticketResponsedAtStart && !sc_->SceneChanging &&
           sc_->popupStack->currentLoadingScreen() == nullptr;
  }
  // The ticket-list requests since the last ClearRequests, with their external_app_cd.
  QStringList ticketListRequests() const {
    QStringList out;
    for (const auto& r : server_->Requests()) {
      if (r.action != QLatin1String("ticket/list/unused")) continue;
      const QUrlQuery form(QString::fromUtf8(r.body));
      // A request without a code still adds an entry, the bare "ex_app=", so the size of the list
      // is the number of list requests.
      out << QStringLiteral("ex_app=") + form.queryItemValue(QStringLiteral("external_app_cd"));
    }
    return out;
  }

  ManualClockScope clock_{QDateTime::currentDateTime()};
  FakePlatform platform_;
  std::unique_ptr<ScreenController> sc_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  // Belongs to the engine and is gone once engine_ is reset.
  QQuickWindow* window_ = nullptr;
};

// The limit is measured in running time, not by the wall clock. In the third case the wall clock
// moves 2 h 1 min but only 1 minute has run, so nothing reloads; in the fourth it ends 29 minutes
// behind its start although 31 minutes have run, so the list is loaded again.
TEST_F(RunningApp, ReturnFromTheBackgroundReloadsAfterThirtyMinutesOfRunningTime) {
  struct Case {
    const char* what;
    qint64 asleepMs;     // running time (and wall clock) spent in the background
    qint64 wallShiftMs;  // the wall clock set on top of that while away
    bool reloads;
  } cases[] = {
      {"31 minutes away", 31 * 60 * 1000, 0, true},
      {"29 minutes away", 29 * 60 * 1000, 0, false},
      {"1 minute away, wall clock set 2 hours ahead", 60 * 1000, 2 * 3600 * 1000, false},
      {"31 minutes away, wall clock set 1 hour back", 31 * 60 * 1000, -3600 * 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_->ClearRequests();
    AppLifecycle::instance().ReportPause(true);
    clock_->sleep(c.asleepMs);
    clock_->setNow(clock_->now().addMSecs(c.wallShiftMs));
    AppLifecycle::instance().ReportPause(false);
    ASSERT_TRUE(settle([&] { return topSettled(); }));
    // Where no reload is expected, topSettled() can hold at once; draining gives a stray request
    // time to reach the server before the check.
    nettest::Drain();
    EXPECT_EQ(!ticketListRequests().isEmpty(), c.reloads);
  }
}

TEST_F(RunningApp, ReturnAfterThirtyMinutesReloadsTheDetailSceneOnce) {
  ASSERT_FALSE(AppInfo::instance().AvailableTickets.isEmpty());
  AppInfo::instance().CurrentTicket = AppInfo::instance().AvailableTickets.first();
  sc_->ChangeScene(MarouScene::Detail, false, true, true);
  ASSERT_TRUE(settle([&] {
    return sc_->CurrentScene() == MarouScene::Detail && !sc_->SceneChanging &&
           sc_->popupStack->currentLoadingScreen() == nullptr;
  }));
  nettest::Drain();
  // Requests made while Detail was opening must not count towards the single reload.
  server_->ClearRequests();
  AppLifecycle::instance().ReportPause(true);
  clock_->sleep(31 * 60 * 1000);
  AppLifecycle::instance().ReportPause(false);
  // Waits for the request first: right after the return the loading screen may not be up yet, and
  // its absence alone would end the wait too early.
  ASSERT_TRUE(settle([&] { return !ticketListRequests().isEmpty(); }));
  ASSERT_TRUE(settle([&] { return sc_->popupStack->currentLoadingScreen() == nullptr; }));
  nettest::Drain();
  EXPECT_EQ(ticketListRequests().size(), 1) << "one return, one reload";
  EXPECT_EQ(sc_->CurrentScene(), MarouScene::Detail);
}

TEST_F(RunningApp, DeepLinkOnDetailRebuildsTopAndTheServerJudgesItsCode) {
  // The list may come while the rebuilt Top still slides in (the clock held)
  // or after; either way the app's one ticket opens once the slide is over.
  for (const bool answerDuringTheSlide : {true, false}) {
    SCOPED_TRACE(answerDuringTheSlide ? "answer during the slide" : "answer after the slide");
    sc_->ChangeScene(MarouScene::Detail, false, true, true);
    ASSERT_TRUE(settle([&] { return sc_->CurrentScene() == MarouScene::Detail && !sc_->SceneChanging; }));
    // Cleared so that a ticket found here later can only have been opened after the link arrived.
    AppInfo::instance().CurrentTicket.reset();
    server_->ClearRequests();

    AppLifecycle::instance().ReportLinkReceived(
        QStringLiteral("https://tessera.example/ulink/app.html?ex_app=ART01"));
    if (answerDuringTheSlide) {
      // Frames of 1 ms: the start-up work runs, the slide (0.45 s) barely moves.
      ASSERT_TRUE(nettest::RunUntil([&] {
        clock_->advance(1, 1);
        return sc_->UnivLinksExAppCodeRes == PinoEnums::ExAppCode::VALID_TICKET;
      }));
      EXPECT_TRUE(sc_->SceneChanging) << "the slide is still under way";
    }
    ASSERT_TRUE(settle([&] {
      return ScreenTop::ticketResponsedAtStart && !sc_->UnivLinksDoJudge && !sc_->SceneChanging &&
             sc_->popupStack->currentLoadingScreen() == nullptr && AppInfo::instance().CurrentTicket;
    })) << "the app's one ticket opens by itself once the server judged the link";
    // The joined text checks number and content at once: two requests would read "ex_app=ART01
    // ex_app=ART01", and one without the code just "ex_app=".
    EXPECT_EQ(ticketListRequests().join(' ').toStdString(), "ex_app=ART01")
        << "the rebuilt Top asks for the list with the link's code";
    EXPECT_EQ(sc_->UnivLinksExAppCodeRes, PinoEnums::ExAppCode::VALID_TICKET);
    EXPECT_EQ(AppInfo::instance().CurrentTicket->external_app_cd, QStringLiteral("ART01"));
    // Whatever the ticket opened, navigation goes on.
    ASSERT_TRUE(settle([&] { return !sc_->SceneChanging; }));
    // Also brings the app back to a settled Top, from which the second round starts like the
    // first.
    sc_->ChangeSceneByMenu(MarouScene::Top);
    ASSERT_TRUE(settle([&] { return topSettled(); }));
  }
}

}  // namespace
