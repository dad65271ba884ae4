// The top screen against the development server on loopback HTTPS: launch,
// the empty list, the deep-link verdicts, failures during a refresh and the
// reload after a long stay in the background.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/ApiWiring.h"
#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "store/AppInfo.h"
#include "support/ManualClock.h"
#include "support/QtWarnings.h"
#include "support/SampleServer.h"
#include "tickets/NoTicketMessage.h"
#include "tickets/ScreenTop.h"

namespace {

using sample::kDemoTel;
// The server issues a session for this number as for the demo one, but its ticket list is expected
// to come back empty. It stands for a valid login that holds no tickets.
const QString kNobodyTel = QStringLiteral("08099990000");

// Each test makes its own ScreenTop, drives it through calls such as Reload, ReList or
// OnApplicationPause, waits in settle, and then compares the requests the server recorded with the
// rows of the model. ScreenTop keeps start-up flags in static members and AppInfo is a single
// instance, so both are reset around a test; otherwise one test's launch state would decide what
// the next one asks for.
class TopScene : public sample::SampleServerTest {
 protected:
  void SetUp() override {
    SampleServerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function. Without this check the
    // lines below would go on and use a server that may not have started.
    if (HasFatalFailure()) return;

    // The order matters: the old store is dropped, then the directory is set, and only then does
    // signIn touch AppInfo::instance() and write the login into it.
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app")));
    signIn(kDemoTel);
    ScreenTop::ResetStaticVar();
    sc_ = std::make_unique<ScreenController>();
    // The scene controller, its popup stack and the server client wired as the application wires them.
    PopupStack::Install(*sc_);
    ApiWiring::Install(*sc_, API::instance());
  }
  // Table tests also call this in the middle of a test, followed by SetUp, to get a fresh
  // controller, store and set of flags for each case.
  void TearDown() override {
    // The completion images a refresh started in the background finish first.
    nettest::RunUntil([] {
      // One entry still in LOADING keeps the wait going. An empty index, or one whose entries have
      // all left that state, ends it at once.
      for (const auto& d : AppInfo::instance().CompletionImgDats)
        if (d.status == qint32(Wire::CompletionImgDat::DLTextureStatus::LOADING)) return false;
      return true;
    });
    ScreenTop::ResetStaticVar();
    // Cleared by name as well, so a test that set the flag and stopped early can't hand it on to
    // the next one.
    ScreenTop::IsPrevLogin = false;
    // The controller goes while the store and the sample server it was wired to are still up; the
    // base TearDown comes last.
    sc_.reset();
    AppInfo::Unload();
    SampleServerTest::TearDown();
  }

  // Takes the session straight from the server's service, without a login screen. A second call
  // replaces number and session, which is how tests switch to another holder after SetUp has
  // signed in the demo number; it has to happen before the screen is made.
  void signIn(const QString& tel) {
    auto& info = AppInfo::instance();
    info.LoginTel = tel;
    info.SessionId = server_->Service().IssueSession(tel);
  }
  std::unique_ptr<ScreenTop> makeScreen(bool used = false) {
    auto s = std::make_unique<ScreenTop>();
    // Set before StartScreen, so that the start-up already knows which of the two lists this
    // screen shows.
    s->IsUsed = used;
    s->StartScreen(1400);
    return s;
  }
  // Runs the event loop (server answers) and the frames of the layout settling.
  bool settle(const std::function<bool()>& done) {
    // The result is taken before the four frames of 16 ms (64 ms in all) run, and they run even if
    // the wait failed. Callers wrap the call in ASSERT_TRUE so that a wait that ran out stops the
    // test.
    const bool ok = nettest::RunUntil(done);
    clock_->advance(16 * 4);
    return ok;
  }
  // doingUpdate can also be false before a refresh has begun, so the start-up ticket flag must be
  // set too. That flag is static and already set after the launch, so tests of a later Reload wait
  // on doingUpdate instead.
  bool refreshDone(const ScreenTop& s) const {
    return !s.doingUpdate && ScreenTop::ticketResponsedAtStart && !loadingShown();
  }
  bool loadingShown() const { return sc_->popupStack->currentLoadingScreen() != nullptr; }
  // What the screen asked, without the version gate and the completion
  // images (fetched in the background after each list).
  QStringList actions() const {
    // Order and repeats are kept, so comparing with a list checks both the sequence and the number
    // of requests since the last ClearRequests.
    QStringList out;
    for (const auto& r : server_->Requests())
      if (r.action != QLatin1String("version") && r.action != QLatin1String("ticket/completion_img"))
        out << r.action;
    return out;
  }
  QString visibleTitle() const {
    // The title is read as a dynamic property of the popup. An empty result means either no popup
    // or one without a title.
    auto* p = sc_->popupStack->VisiblePopup();
    return p ? p->property("title").toString() : QString();
  }
  // Flattens grouped rows: a cell A holding B and C, followed by a cell D, gives A, B, C, D. Each
  // cell is expected to carry a Ticket.
  static QStringList reservations(ScreenTop& s) {
    QStringList out;
    for (PerformanceItem* c : s.model()->cells()) {
      out << c->Ticket->reservation_no;
      for (PerformanceItem* inner : c->inner()) out << inner->Ticket->reservation_no;
    }
    return out;
  }

  // Created once per test object, so a TearDown and SetUp inside a test keep the time already
  // advanced.
  ManualClockScope clock_{QDateTime::currentDateTime()};
  std::unique_ptr<ScreenController> sc_;
};

}  // namespace

TEST_F(TopScene, LaunchFetchesNewsThenTicketsAndListsTodayFirst) {
  auto s = makeScreen();
  // refreshDone only covers the tickets, so the news answer is waited for separately.
  ASSERT_TRUE(settle([&] { return refreshDone(*s) && ScreenTop::newsResponsedAtStart; }));
  EXPECT_EQ(actions(), QStringList({"news", "ticket/list/unused"}));
  // The list's completion images are indexed for download.
  EXPECT_FALSE(AppInfo::instance().CompletionImgDats.isEmpty());
  const QStringList listed = reservations(*s);
  ASSERT_FALSE(listed.isEmpty());
  // Counts inner rows too, so a ticket lost while rows are grouped would show up here.
  EXPECT_EQ(listed.size(), AppInfo::instance().AvailableTickets.size());
  // The first cell plays today.
  PerformanceItem* first = s->model()->cells().first();
  EXPECT_TRUE(first->highlighted) << first->title.toStdString();
  EXPECT_EQ(s->newsVisible(), !AppInfo::instance().News.isEmpty());
  EXPECT_FALSE(ScreenTop::AtStartPerfommancePopup);
  EXPECT_TRUE(s->RelayoutDone);
}

TEST_F(TopScene, HolderWithoutTicketsSeesTheNoTicketMessage) {
  signIn(kNobodyTel);
  auto s = makeScreen();
  ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
  ASSERT_NE(s->noTicketMessage(), nullptr);
  // The message takes up a row of its own, which is why the count is 1 and not 0.
  EXPECT_EQ(s->model()->count(), 1);
  EXPECT_FALSE(s->titleVisible());
}

TEST_F(TopScene, DeepLinkVerdictsOfTheServer) {
  struct Case {
    QString tel;
    QString code;
    const char* titleKey;  // nullptr: no dialog
    bool opened;           // the one ticket of the app opens by itself
  };
  // The third row has both problems, no tickets and an unknown code, and expects the unknown-code
  // title: that verdict takes precedence over the missing ticket.
  const Case cases[] = {
      {kDemoTel, QStringLiteral("NOSUCHAPP"), "TopUnivLinksErrorNoAppCodeTitle", false},
      {kNobodyTel, QStringLiteral("ART01"), "TopUnivLinksErrorNoTicketTitle", false},
      {kNobodyTel, QStringLiteral("NOSUCHAPP"), "TopUnivLinksErrorNoAppCodeTitle", false},
      {kDemoTel, QStringLiteral("ART01"), nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.tel + QLatin1Char(' ') + c.code).toStdString());
    // Starts each case from a clean state; the first pass simply undoes the SetUp that the
    // framework ran. The previous case's screen is already gone, because s lives inside the loop
    // body.
    TearDown();
    SetUp();
    signIn(c.tel);
    // The link only leaves a judgement pending. It is settled during the screen's first refresh,
    // so the flag is true before makeScreen and false after settle.
    sc_->StartUpByUniversalLinks(QStringLiteral("https://tessera.example/ulink/app.html?ex_app=") + c.code,
                                 true);
    ASSERT_TRUE(sc_->UnivLinksDoJudge);
    auto s = makeScreen();
    ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
    EXPECT_FALSE(sc_->UnivLinksDoJudge);
    if (c.titleKey) {
      EXPECT_EQ(visibleTitle(), LanguageContoller::Get(QString::fromLatin1(c.titleKey)));
    } else {
      // Without an expected dialog, some other popup may still be up; only the unknown-code title
      // fails the check. The null test comes first because visibleTitle returns an empty string
      // when nothing is shown.
      EXPECT_EQ(
          sc_->popupStack->VisiblePopup() == nullptr ||
              visibleTitle() != LanguageContoller::Get(QStringLiteral("TopUnivLinksErrorNoAppCodeTitle")),
          true);
    }
    EXPECT_EQ(AppInfo::instance().CurrentTicket != nullptr, c.opened);
    if (c.opened) {
      EXPECT_EQ(AppInfo::instance().CurrentTicket->external_app_cd, c.code);
      // The app's ticket leads the list.
      EXPECT_EQ(s->model()->cells().first()->Ticket->external_app_cd, c.code);
    }
  }
}

TEST_F(TopScene, TicketListWithoutAnswerShowsThe501DialogAndKeepsTheStoredList) {
  auto s = makeScreen();
  ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
  const QStringList before = reservations(*s);
  ASSERT_FALSE(before.isEmpty());
  // Set only after the launch has filled the list, and only for the ticket list, so the news
  // request of the reload is still answered.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/list/unused"), QStringLiteral("drop")));
  QtWarnings::Expect apiErrors(QStringLiteral("API"));
  s->Reload(false);
  ASSERT_TRUE(settle([&] { return !s->doingUpdate && !loadingShown(); }));
  EXPECT_EQ(reservations(*s), before);
  auto* dialog = sc_->popupStack->VisiblePopup();
  ASSERT_NE(dialog, nullptr);
  // Only the beginning is compared, so anything the dialog adds after the 501 text doesn't matter.
  EXPECT_TRUE(dialog->property("message").toString().startsWith(sc_->popupStack->GetErrorText(501)));
}

TEST_F(TopScene, OfflineUploadWithoutAnswerShowsThe501DialogOverTheStoredLists) {
  auto s = makeScreen();
  ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
  const QStringList before = reservations(*s);
  server_->ClearRequests();
  sc_->ops.OfflineProcess = [](std::function<void(int)> cb) { cb(501); };
  s->Reload(false);
  clock_->advance(16 * 4);
  EXPECT_TRUE(actions().isEmpty());  // nothing else is asked once the upload failed
  EXPECT_FALSE(s->doingUpdate);
  EXPECT_EQ(reservations(*s), before);
  auto* dialog = sc_->popupStack->VisiblePopup();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->property("message").toString().startsWith(sc_->popupStack->GetErrorText(501)));
  EXPECT_FALSE(loadingShown());
}

TEST_F(TopScene, ListErrorOnAnEmptyListShowsTheStoredOne) {
  ScreenTop::AppAtStart = false;
  auto s = makeScreen(true);
  auto stored = std::make_shared<APIRecords::ResponseTicket>();
  stored->reservation_no = QStringLiteral("STORED");
  stored->performance_day = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
  stored->Used = true;
  AppInfo::instance().UsedTickets = {stored};
  // Removes whatever rows the start-up built. The row found at the end can then only come from the
  // stored list, which was filled after the screen was made.
  s->DeletePerformances();
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/list/used"), QStringLiteral("status:500")));
  s->Reload(false);
  ASSERT_TRUE(settle([&] { return !s->doingUpdate; }));
  EXPECT_EQ(reservations(*s), QStringList({"STORED"}));
  EXPECT_NE(sc_->popupStack->VisiblePopup(), nullptr);
}

TEST_F(TopScene, ASecondReloadWhileOneRunsIsDropped) {
  auto s = makeScreen();
  ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
  server_->ClearRequests();
  // The event loop doesn't run between these three calls, so the first refresh is still waiting
  // for the server when the other two arrive. One pair of requests is left instead of three.
  s->Reload(false);
  s->Reload(true);
  s->Reload(false);
  ASSERT_TRUE(settle([&] { return !s->doingUpdate; }));
  EXPECT_EQ(actions(), QStringList({"news", "ticket/list/unused"}));
  EXPECT_TRUE(sc_->BackWithReList);
}

// The limit is inclusive: 30 minutes (1,800,000 ms) reloads, 29 minutes (1,740,000 ms) doesn't.
TEST_F(TopScene, ReturnAfterThirtyMinutesInTheBackgroundReloads) {
  struct Case {
    int minutes;
    bool reloads;
  };
  for (const Case& c : {Case{29, false}, Case{30, true}}) {
    SCOPED_TRACE(c.minutes);
    TearDown();
    SetUp();
    auto s = makeScreen();
    ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
    // Only the scene the controller has on screen reacts to the pause. The requests are cleared
    // after this change, so that it can't add to the count.
    sc_->ChangeScene(MarouScene::Top, false, false, true);
    server_->ClearRequests();
    s->OnApplicationPause(true);
    clock_->sleep(qint64(c.minutes) * 60 * 1000);
    s->OnApplicationPause(false);
    ASSERT_TRUE(settle([&] { return !s->doingUpdate; }));
    // With 29 minutes no update runs and the wait above ends immediately. Draining gives a wrongly
    // started request time to reach the server before the requests are compared.
    nettest::Drain();
    EXPECT_EQ(actions(), c.reloads ? QStringList({"news", "ticket/list/unused"}) : QStringList());
  }
}

TEST_F(TopScene, UsedSceneRefreshAsksForTheUsedList) {
  ScreenTop::AppAtStart = false;  // the top screen did the start-up work
  auto s = makeScreen(true);
  server_->ClearRequests();
  s->Reload(false);
  ASSERT_TRUE(settle([&] { return !s->doingUpdate; }));
  EXPECT_EQ(actions(), QStringList({"ticket/list/used"}));
  EXPECT_EQ(reservations(*s).size(), AppInfo::instance().UsedTickets.size());
  EXPECT_FALSE(loadingShown());
}

TEST_F(TopScene, AfterLoginTheRefreshStartsAtOnce) {
  ScreenTop::IsPrevLogin = true;
  auto s = makeScreen();
  // StartScreen uses the flag up: it is already false here, before any answer has been waited for.
  EXPECT_FALSE(ScreenTop::IsPrevLogin);
  ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
  EXPECT_EQ(actions(), QStringList({"news", "ticket/list/unused"}));
  EXPECT_FALSE(reservations(*s).isEmpty());
}

TEST_F(TopScene, LaterShowingsRebuildFromStoredListsWithoutARequest) {
  auto s = makeScreen();
  ASSERT_TRUE(settle([&] { return refreshDone(*s); }));
  const QStringList before = reservations(*s);
  server_->ClearRequests();
  s->ReList();
  // Lets a stray request arrive, as the empty list below would otherwise prove little.
  nettest::Drain();
  EXPECT_TRUE(actions().isEmpty());
  EXPECT_EQ(reservations(*s), before);
}

// Both screens get the same pause and resume, 31 minutes apart and so past the limit, with the
// used one resumed first. If it reacted as well, its own list request would appear among the
// actions.
TEST_F(TopScene, OnlyTheSceneOnScreenReactsToTheBackground) {
  auto top = makeScreen();
  ASSERT_TRUE(settle([&] { return refreshDone(*top); }));
  auto used = makeScreen(true);
  sc_->ChangeScene(MarouScene::Top, false, false, true);
  server_->ClearRequests();
  top->OnApplicationPause(true);
  used->OnApplicationPause(true);
  clock_->sleep(31 * 60 * 1000);
  used->OnApplicationPause(false);
  top->OnApplicationPause(false);
  ASSERT_TRUE(settle([&] { return !top->doingUpdate && !used->doingUpdate; }));
  EXPECT_EQ(actions(), QStringList({"news", "ticket/list/unused"}));
}

TEST_F(TopScene, ReachingTheUsedSceneAfterAFreshAvailableListRefreshesIt) {
  ScreenTop::AppAtStart = false;
  auto s = makeScreen(true);
  sc_->AvailableTicketLoaded = true;
  s->UpdateTicketDat();
  // AvailableTicketLoaded going false is the sign that the used screen has taken note of the fresh
  // available list, so it is part of the wait.
  ASSERT_TRUE(settle([&] { return !sc_->AvailableTicketLoaded && !loadingShown(); }));
  EXPECT_EQ(actions(), QStringList({"ticket/list/used"}));
  EXPECT_EQ(reservations(*s).size(), AppInfo::instance().UsedTickets.size());
}

TEST_F(TopScene, AfterAnEntryBothListsAreFetched) {
  ScreenTop::AppAtStart = false;
  auto s = makeScreen(true);
  sc_->AvailableTicketLoaded = true;
  // This flag makes the difference to the previous test: the used screen now asks for the unused
  // list first and then for its own.
  sc_->ChangeSceneAndUpdateTicketDat = true;
  s->UpdateTicketDat();
  // The number of requests is the signal here, since the second one follows the first.
  ASSERT_TRUE(settle([&] { return actions().size() == 2 && !loadingShown(); }));
  EXPECT_EQ(actions(), QStringList({"ticket/list/unused", "ticket/list/used"}));
}
