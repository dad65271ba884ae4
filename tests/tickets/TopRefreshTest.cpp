/*
 * Checks a reload of the top screen, from what triggers it to the list, dialogs and loading screen
 * it leaves behind. The fixture replaces two operations of the scene controller with lambdas that
 * record the call and answer at once, so a reload is normally over when makeScreen or Reload
 * returns. The upload goes first and the ticket lists follow; a fetched list is put into AppInfo
 * before the callback runs, because the screen lists from there. Tests therefore set the server's
 * lists and statuses before the call that starts the reload.
 */
#include "TopFixture.h"

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"

using namespace topfx;

namespace {

// The server side of a refresh, answering through the scene controller's
// operations: the offline upload and the ticket lists.
class TopRefresh : public TopTest {
 protected:
  // Also called by hand between cases, so the counts, statuses and lists are put back here and not
  // left to their initial values. The base class goes first, so that the operations set below are
  // the ones in force.
  void SetUp() override {
    TopTest::SetUp();
    uploads = 0;
    uploadStatus = listStatus = 200;
    holdUpload = false;
    requests.clear();
    serverAvailable.clear();
    serverUsed.clear();
    sc_->ops.OfflineProcess = [this](std::function<void(int)> cb) {
      ++uploads;
      // Keeps the answer back, so the reload stays unfinished until the test calls heldUpload with
      // a status.
      if (holdUpload) {
        heldUpload = std::move(cb);
        return;
      }
      cb(uploadStatus);
    };
    sc_->ops.GetTicketData = [this](bool isUsed, std::function<void(int)> cb) {
      requests << (isUsed ? QStringLiteral("used") : QStringLiteral("unused"));
      // A failed fetch leaves AppInfo as it was, which is what lets the error tests tell the
      // stored list from the server's.
      if (listStatus == 200) {
        auto& info = AppInfo::instance();
        (isUsed ? info.UsedTickets : info.AvailableTickets) = isUsed ? serverUsed : serverAvailable;
      }
      cb(listStatus);
    };
  }
  bool loadingShown() const { return sc_->popupStack->currentLoadingScreen() != nullptr; }
  void settle() { clock_->advance(16 * 4); }

  int uploads = 0;
  int uploadStatus = 200;
  int listStatus = 200;
  bool holdUpload = false;
  std::function<void(int)> heldUpload;
  QStringList requests;
  Wire::TicketList serverAvailable, serverUsed;
};

}  // namespace

TEST_F(TopRefresh, LaunchUploadsThenFetchesAndListsTheServersTickets) {
  ScreenTop::AppAtStart = true;
  // OLD is stored but unknown to the server, so its absence from the rows shows that the fetched
  // list replaced it.
  AppInfo::instance().AvailableTickets = {Standard("OLD", 1)};
  serverAvailable = {Standard("A", 0), Standard("B", 1)};
  auto s = makeScreen();
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(requests, QStringList({"unused"}));
  EXPECT_EQ(rows(*s), QStringList({"A", "B"}));
  EXPECT_TRUE(ScreenTop::ticketResponsedAtStart);
  EXPECT_TRUE(ScreenTop::newsResponsedAtStart);
  EXPECT_FALSE(ScreenTop::AtStartPerfommancePopup);
  settle();
  EXPECT_FALSE(loadingShown());
  EXPECT_TRUE(s->RelayoutDone);
}

TEST_F(TopRefresh, AfterLoginTheRefreshStartsAtOnce) {
  ScreenTop::AppAtStart = true;
  ScreenTop::IsPrevLogin = true;
  serverAvailable = {Standard("A", 2)};
  auto s = makeScreen();
  // The mark serves one showing only and is cleared while the screen is built.
  EXPECT_FALSE(ScreenTop::IsPrevLogin);
  EXPECT_EQ(rows(*s), QStringList({"A"}));
}

TEST_F(TopRefresh, LaterShowingsRebuildFromStoredListsWithoutARequest) {
  AppInfo::instance().AvailableTickets = {Standard("A", 2)};
  auto s = makeScreen();
  s->ReList();
  EXPECT_EQ(uploads, 0);
  EXPECT_TRUE(requests.isEmpty());
  EXPECT_EQ(rows(*s), QStringList({"A"}));
}

TEST_F(TopRefresh, NoNetworkShowsThe501DialogOverTheStoredLists) {
  AppInfo::instance().AvailableTickets = {Standard("A", 2), Standard("B", 3)};
  auto s = makeScreen();
  uploadStatus = 501;
  s->Reload(false);
  EXPECT_TRUE(requests.isEmpty());
  // The failed upload ends the reload before any list is requested. It must still lower
  // doingUpdate, or later reloads would be dropped as if this one were running.
  EXPECT_FALSE(s->doingUpdate);
  EXPECT_EQ(rows(*s), QStringList({"A", "B"}));
  ASSERT_NE(visiblePopup(), nullptr);
  EXPECT_TRUE(visiblePopup()->property("message").toString().startsWith(sc_->popupStack->GetErrorText(501)));
  settle();
  EXPECT_FALSE(loadingShown());
}

TEST_F(TopRefresh, ListErrorKeepsTheShownListAndTheDialogFollows) {
  AppInfo::instance().AvailableTickets = {Standard("A", 2)};
  auto s = makeScreen();
  PerformanceItem* before = s->model()->cellAt(0);
  // Changes the stored list behind the screen's back: any rebuild would now show STORED as a
  // second row.
  AppInfo::instance().AvailableTickets = {Standard("A", 2), Standard("STORED", 3)};
  listStatus = 500;
  s->Reload(false);
  EXPECT_FALSE(s->doingUpdate);
  EXPECT_EQ(s->model()->cellAt(0), before);  // untouched
  EXPECT_EQ(rows(*s), QStringList({"A"}));
  EXPECT_NE(visiblePopup(), nullptr);
  EXPECT_FALSE(loadingShown());
}

TEST_F(TopRefresh, ListErrorOnAnEmptyListShowsTheStoredOne) {
  auto s = makeScreen(true);  // nothing used yet: the list is empty
  ASSERT_EQ(s->model()->count(), 0);
  auto t = Standard("STORED", -3);
  t->Used = true;
  // Stored only after the screen was built, so it can appear only if the failed reload lists it.
  // With no rows on screen there is nothing to keep, unlike in the test above.
  AppInfo::instance().UsedTickets = {t};
  listStatus = 500;
  s->Reload(false);
  EXPECT_EQ(rows(*s), QStringList({"STORED"}));
  EXPECT_NE(visiblePopup(), nullptr);
}

TEST_F(TopRefresh, ASecondReloadWhileOneRunsIsDropped) {
  auto s = makeScreen();
  holdUpload = true;
  s->Reload(false);
  s->Reload(true);
  s->Reload(false);
  // The two later calls are dropped and not queued: after the held answer the count is still 1,
  // and one more Reload makes it 2.
  EXPECT_EQ(uploads, 1);
  serverAvailable = {Standard("A", 1)};
  heldUpload(200);
  EXPECT_FALSE(s->doingUpdate);
  EXPECT_TRUE(sc_->BackWithReList);
  EXPECT_EQ(rows(*s), QStringList({"A"}));
  s->Reload(false);  // done: the next one runs
  EXPECT_EQ(uploads, 2);
}

TEST_F(TopRefresh, ReturnAfterThirtyMinutesInTheBackgroundReloads) {
  struct Case {
    int minutes;
    bool reloads;
  };
  // The limit itself counts: 29 minutes do nothing, exactly 30 reload.
  for (const Case& c : {Case{29, false}, Case{30, true}, Case{95, true}}) {
    SCOPED_TRACE(c.minutes);
    TearDown();
    SetUp();
    auto s = makeScreen();
    // Makes Top the scene on screen, without which the pause and return below would be ignored.
    sc_->ChangeScene(MarouScene::Top, false, false, true);
    s->OnApplicationPause(true);
    clock_->sleep(qint64(c.minutes) * 60 * 1000);
    s->OnApplicationPause(false);
    EXPECT_EQ(uploads, c.reloads ? 1 : 0);
    EXPECT_EQ(requests, c.reloads ? QStringList({"unused"}) : QStringList());
  }
}

TEST_F(TopRefresh, OnlyTheSceneOnScreenReactsToTheBackground) {
  auto top = makeScreen();
  auto used = makeScreen(true);
  sc_->ChangeScene(MarouScene::Top, false, false, true);
  top->OnApplicationPause(true);
  used->OnApplicationPause(true);
  // 31 minutes are past the limit for both screens, so a second upload would appear if the used
  // one, which returns first, reacted too.
  clock_->sleep(31 * 60 * 1000);
  used->OnApplicationPause(false);
  top->OnApplicationPause(false);
  EXPECT_EQ(uploads, 1);
}

TEST_F(TopRefresh, UsedRefreshFetchesTheUsedListAndHidesTheLoadingWithoutNews) {
  auto t = Standard("U", -3);
  t->Used = true;
  serverUsed = {t};
  auto s = makeScreen(true);
  s->Reload(false);
  EXPECT_EQ(requests, QStringList({"used"}));
  EXPECT_EQ(rows(*s), QStringList({"U"}));
  // No news answer has been noted, yet the loading screen is gone: the used list does not wait for
  // news.
  EXPECT_FALSE(ScreenTop::newsResponsedAtStart);
  EXPECT_FALSE(loadingShown());
}

TEST_F(TopRefresh, ReturningToTheUsedSceneAfterANewAvailableListRefreshesIt) {
  auto s = makeScreen(true);
  sc_->AvailableTicketLoaded = true;
  auto t = Standard("U", -1);
  t->Used = true;
  serverUsed = {t};
  s->UpdateTicketDat();
  EXPECT_EQ(requests, QStringList({"used"}));
  // The flag is lowered by the refresh, so one new available list causes one refresh of the used
  // one.
  EXPECT_FALSE(sc_->AvailableTicketLoaded);
  EXPECT_EQ(rows(*s), QStringList({"U"}));
}

TEST_F(TopRefresh, AfterAnEntryBothListsAreFetched) {
  auto s = makeScreen(true);
  sc_->AvailableTicketLoaded = true;
  // With this flag as well, the available list is fetched before the used one;
  // AvailableTicketLoaded alone fetches just the used list, as in the test above.
  sc_->ChangeSceneAndUpdateTicketDat = true;
  s->UpdateTicketDat();
  EXPECT_EQ(requests, QStringList({"unused", "used"}));
  EXPECT_FALSE(sc_->AvailableTicketLoaded);
}
