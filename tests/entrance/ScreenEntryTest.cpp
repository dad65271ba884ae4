// The entry screen driven through its swipe area, as the touches reach it,
// against the development server: the tear direction, what a counted swipe
// sends and shows, the answers, fellow approval and the recording cover.
#include <gtest/gtest.h>

#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "entrance/EntrySwipeArea.h"
#include "entrance/ScreenEntry.h"
#include "net/ApiForm.h"
#include "platform/AppLifecycle.h"
#include "platform/BindingAndroidIos.h"
#include "net/NetTestSupport.h"
#include "store/StoreSandbox.h"
#include "support/SceneHarness.h"

using nettest::RunUntil;
using Phase = TouchPoint::Phase;

namespace {

// Runs the real entry screen against the development server. Setup signs in, loads the tickets and
// brings the harness to the Entry scene; Open then builds the screen for one reservation, and
// Stroke feeds its swipe area. The results are read from the server's requests, the ticket store
// and the popup stack.
class ScreenEntryTest : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    AppInfo& info = store_.start();
    info.LoginTel = QString::fromLatin1(DevService::DemoTel);
    info.SessionId = DemoSession();
    // -1 means that no answer has come yet. The wait is needed because Open looks the reservations
    // up in the store that this request fills.
    int status = -1;
    api_->GetTicketData(false, [&](const API::Response& r) { status = r.status_cd; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    harness_ = std::make_unique<SceneHarness>(SceneHarness::SignedIn());
    stack_ = &PopupStack::Install(harness_->sc());
    harness_->Start();
    // Each scene change is followed by Transition to finish the slide; gestures are refused while
    // one runs.
    harness_->sc().ChangeScene(MarouScene::Detail, false, true, true);
    harness_->Transition();
    harness_->sc().ChangeScene(MarouScene::Entry, false, true, true);
    harness_->Transition();
    EntryAdmission::instance().setClient(api_.get());
    // Drops the requests made by the setup, so a test finds only its own.
    server_->ClearRequests();
  }
  // The screen goes before the swipe area because it was given a bare pointer to it. The admission
  // is a singleton that outlives the test, so it must let go of the client before the base class
  // tears down.
  void TearDown() override {
    screen_.reset();
    area_.reset();
    harness_.reset();
    EntryAdmission::instance().setClient(nullptr);
    DevServerTest::TearDown();
  }

  // Opens the screen on a reservation with its own seat selected.
  void Open(const char* reservationNo, int snatchDirection = 1) {
    auto t = AppInfo::instance().FindTicket(QString::fromLatin1(reservationNo));
    ASSERT_TRUE(t);
    // Written into the stored ticket before the screen starts. The tests pass 2 for a ticket that
    // tears vertically; the default of 1 tears sideways.
    t->snatch_direction = snatchDirection;
    AppInfo::instance().CurrentTicket = t;
    selected_ = {{t, nullptr, t->reservation_no}};
    screen_ = std::make_unique<ScreenEntry>();
    // Plays the part of the row list: it offers the selected people whose status is not yet 2, the
    // value a ticket has after entry. An invited person's status comes from the invitation,
    // otherwise the ticket's own counts.
    screen_->rows.selected = [this](bool) {
      QList<AppInfo::EntrancePerson> open;
      for (const auto& p : selected_)
        if ((p.invitation ? p.invitation->status : p.ticket->status) != 2) open << p;
      return open;
    };
    screen_->rows.notDisabledCount = [this] { return int(screen_->rows.selected(false).size()); };
    screen_->StartScreen();
    area_ = std::make_unique<EntrySwipeArea>();
    area_->setSize(QSizeF(750, 360));
    screen_->setSwipeAreaObject(area_.get());
    screen_->SetModeEntryOrBundle(false, true, true);
  }

  // A two-finger stroke by v across the swipe area, as touch frames.
  void Stroke(QPointF v) {
    // The start lies inside the 750 x 360 area, and four moves of a quarter each make up v.
    const QPointF a(100, 180), gap(40, 0);
    area_->Feed({P(1, a, Phase::Began), P(2, a + gap, Phase::Began)});
    for (int i = 1; i <= 4; ++i) {
      const QPointF at = a + v * (i / 4.0);
      area_->Feed({P(1, at, Phase::Moved, v / 4), P(2, at + gap, Phase::Moved, v / 4)});
    }
    area_->Feed({P(1, a + v, Phase::Ended), P(2, a + v + gap, Phase::Ended)});
  }
  static TouchPoint P(int id, QPointF pos, Phase phase, QPointF delta = {}) {
    TouchPoint t;
    t.fingerId = id;
    t.position = pos;
    t.deltaPosition = delta;
    t.phase = phase;
    return t;
  }
  // Turns each completion request into one line, the action followed by its form values, such as
  // "ticket/completion S1002001 <time> 0". The session is left out because the tests do not
  // compare it.
  QStringList Completions() const {
    QStringList out;
    for (const auto& r : server_->Requests()) {
      if (!r.action.contains(QLatin1String("completion"))) continue;
      QString line = r.action;
      for (const auto& f : ApiForm::Parse(r.body))
        if (f.name != QLatin1String("session_id")) line += QLatin1Char(' ') + f.value.value_or(QString());
      out << line;
    }
    return out;
  }

  StoreSandbox store_;
  std::unique_ptr<SceneHarness> harness_;
  PopupStack* stack_ = nullptr;
  std::unique_ptr<ScreenEntry> screen_;
  std::unique_ptr<EntrySwipeArea> area_;
  QList<AppInfo::EntrancePerson> selected_;
};

}  // namespace

TEST_F(ScreenEntryTest, AHorizontalStrokeOnAVerticalTicketSendsNothingAndTheStripGlidesBack) {
  Open("S1002", 2);
  ASSERT_TRUE(screen_->verticalTear());
  // Mostly sideways, a little up: the strip follows the little, the stroke is "right".
  Stroke({300, -60});
  // The upward part is 60 of about 306 px, a share of 0.2, so the stroke counts as Right and does
  // not fit a vertical ticket.
  EXPECT_TRUE(screen_->stripVisible());
  harness_->Step(250);
  EXPECT_FALSE(screen_->stripVisible());
  EXPECT_EQ(screen_->stripPos(), QPointF(ScreenEntry::StripRestX, ScreenEntry::StripRestY));
  // Pending events are run first; otherwise a request still on its way would go unnoticed and the
  // check would pass too early.
  nettest::Drain();
  EXPECT_TRUE(Completions().isEmpty());
  EXPECT_EQ(AppInfo::instance().FindTicket("S1002")->status, 0);

  // Upwards it tears: one request with the seat, the swipe's time and mode.
  const QString at = PinoExtensions::ToTicketPattern(PinoDateTime::Now());
  Stroke({0, -300});
  // Waits for the answer as well as the request, because the status and the overlay checked below
  // depend on both.
  ASSERT_TRUE(RunUntil([&] { return !Completions().isEmpty() && EntryAdmission::instance().Pending() == 0; }));
  EXPECT_EQ(Completions(), QStringList({"ticket/completion S1002001 " + at + " 0"}));
  EXPECT_EQ(AppInfo::instance().FindTicket("S1002")->status, 2);
  EXPECT_TRUE(screen_->enteredText().contains(QStringLiteral("入場時間：") + at));
  EXPECT_EQ(stack_->currentLoadingScreen(), nullptr);
  EXPECT_TRUE(harness_->sc().ChangeSceneAndUpdateTicketDat);
}

TEST_F(ScreenEntryTest, AnOfflineTicketStaysEnteredWithoutADialogWhenTheConnectionDrops) {
  // The fault has to be in place before the stroke, which sends the request at once.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("drop")));
  Open("S1001");
  Stroke({300, 0});
  ASSERT_TRUE(RunUntil([&] { return EntryAdmission::instance().Pending() == 0; }));
  nettest::Drain();
  // The entry stands although no answer came: the ticket keeps status 2 and waits in the offline
  // queue.
  EXPECT_EQ(AppInfo::instance().FindTicket("S1001")->status, 2);
  EXPECT_EQ(AppInfo::instance().EntranceOfflineTickets.size(), 1);
  EXPECT_EQ(stack_->VisiblePopup(), nullptr);
  EXPECT_EQ(stack_->currentLoadingScreen(), nullptr);
}

TEST_F(ScreenEntryTest, AnOnlineTicketIsRolledBackWithTheErrorDialogWhenTheServerRefuses) {
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("status:327")));
  Open("S1002");
  // To the left this time: a horizontal ticket tears in both directions.
  Stroke({-300, 0});
  EXPECT_NE(stack_->currentLoadingScreen(), nullptr);  // online-only: the loading overlay
  ASSERT_TRUE(RunUntil([&] { return stack_->VisiblePopup() != nullptr; }));
  // The status returns to 0, so the holder can tear the ticket again after the refusal.
  EXPECT_EQ(AppInfo::instance().FindTicket("S1002")->status, 0);
  EXPECT_EQ(stack_->currentLoadingScreen(), nullptr);
  EXPECT_TRUE(screen_->enteredText().isEmpty());
}

TEST_F(ScreenEntryTest, AnEntryThatStandsCountsForTheReviewRequestWithItsSwipeTime) {
  QList<std::pair<int, QString>> entered;
  // Replaces the hook so that the test sees which entries are counted, and with what time.
  harness_->sc().ops.IntervalCheckEntered = [&](int id, const QString& at) { entered.append({id, at}); };
  // Kept offline: it stands.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("drop")));
  Open("S1001");
  const QString at = PinoExtensions::ToTicketPattern(PinoDateTime::Now());
  Stroke({300, 0});
  // Moves the clock on by two seconds after the swipe. The recorded time must still equal the one
  // taken before it, which shows that the time of the swipe is passed on and not that of the
  // answer.
  harness_->Step(2000);
  ASSERT_TRUE(RunUntil([&] { return EntryAdmission::instance().Pending() == 0; }));
  EXPECT_EQ(entered, (QList<std::pair<int, QString>>{{101, at}}));
  // Refused and rolled back: it does not.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion"), QStringLiteral("status:327")));
  Open("S1002");
  Stroke({300, 0});
  ASSERT_TRUE(RunUntil([&] { return stack_->VisiblePopup() != nullptr; }));
  // Still the one entry from before: the refused ticket added nothing.
  EXPECT_EQ(entered.size(), 1);
}

TEST_F(ScreenEntryTest, GesturesStopWhileAnOverlayIsUp) {
  Open("S1002");
  stack_->ShowShortMessageScreen(QStringLiteral("x"));
  Stroke({300, 0});
  stack_->HideShortMessageScreen();
  nettest::Drain();
  // The overlay is already gone here, so this also shows that a stroke made under it is dropped
  // and not kept for later.
  EXPECT_TRUE(Completions().isEmpty());
}

// The wait doubles with each wrong code: 1000, 2000, then 4000 ms. A code given during the wait is
// turned down without being checked and does not count as a failure, otherwise the second wrong
// code would already give 4000.
TEST_F(ScreenEntryTest, TheApprovalCodeIsTodaysDateAndWrongCodesWaitLongerEachTime) {
  Open("S1002");
  const QString today = PinoDateTime::Now().toString(QStringLiteral("MMdd"));
  const QString wrong = today == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
  EXPECT_FALSE(screen_->SubmitApprovalCode(wrong));
  EXPECT_EQ(screen_->approvalCode().WaitMs(), 1000);
  EXPECT_FALSE(screen_->SubmitApprovalCode(today));  // too soon, even right
  harness_->Step(1000);
  EXPECT_FALSE(screen_->SubmitApprovalCode(wrong));
  EXPECT_EQ(screen_->approvalCode().WaitMs(), 2000);
  harness_->Step(2000);
  EXPECT_FALSE(screen_->SubmitApprovalCode(wrong));
  EXPECT_EQ(screen_->approvalCode().WaitMs(), 4000);
  harness_->Step(4000);
  // The right code is accepted only once the last wait of 4000 ms has run out.
  EXPECT_TRUE(screen_->SubmitApprovalCode(today));
  EXPECT_TRUE(screen_->IsFellowApprovalMode());
  ASSERT_NE(stack_->currentShortMessageScreen(), nullptr);  // "the mode is on"
  stack_->HideShortMessageScreen();
  // A counted swipe ends the mode.
  Stroke({300, 0});
  EXPECT_FALSE(screen_->IsFellowApprovalMode());
}

TEST_F(ScreenEntryTest, TheRecordingCoverStopsSwipesUntilRecordingEnds) {
  DeviceProfile profile;
  // API level 35 is Android 15, the first release that tells an app about screen recording.
  profile.sdkLevel = 35;
  harness_->platform().setProfile(profile);
  harness_->plugin().captured = true;
  Open("S1002");
  screen_->ShowNoCaptureScreen();
  EXPECT_TRUE(screen_->noCaptureVisible());
  Stroke({300, 0});
  nettest::Drain();
  EXPECT_TRUE(Completions().isEmpty());
  // The recording ends before the cover is asked to go.
  harness_->plugin().captured = false;
  screen_->HideNoCaptureScreen();
  EXPECT_FALSE(screen_->noCaptureVisible());
  Stroke({300, 0});
  // The very same stroke now sends one request, so it was the cover that held back the first.
  ASSERT_TRUE(RunUntil([&] { return Completions().size() == 1; }));
}

// Links come with the ticket data, so anything but https and the app's own schemes is refused, and
// so is an https address without a host.
TEST(EntryFooter, TheExternalLinkOpensOnlyHttpsAndTheAppsOwnSchemes) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {{"https://example.com/app", true}, {"tessera-artist://open", true},
               {"http://example.com", false},     {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},     {"https://", false},
               {"intent://x#Intent;end", false}};
  for (const auto& c : cases) EXPECT_EQ(EntryFooterOptionBars::MayOpen(QString::fromLatin1(c.url)), c.opens) << c.url;
  EntryFooterOptionBars bars;
  EXPECT_EQ(bars.Height(), 72);
  bars.FellowApprovalBarSetActive(true);
  // The approval bar adds 90 to the base height of 72. The link bar adds another 72 below, which
  // makes 234.
  EXPECT_EQ(bars.Height(), 162);
  Wire::ResponseTicket t;
  t.external_app_url = QStringLiteral("https://example.com/app");
  t.external_app_short_nm = QStringLiteral("アプリ");
  bars.SetTicket(t);
  EXPECT_EQ(bars.Height(), 234);
  EXPECT_EQ(bars.exAppButtonText(), QStringLiteral("アプリへ"));
}

TEST_F(ScreenEntryTest, TheHoldersBrightnessComesBackInTheBackgroundAndFullOnReturn) {
  Open("S1002");
  // The scene has already set full brightness, so it is restored first. SetFull then finds 40 and
  // remembers it as the value to give back.
  ScreenBrightness::Restore();  // as leaving the scene does
  harness_->platform().putSystemSettingInt("screen_brightness", 40);  // the holder's own
  ScreenBrightness::SetFull();  // as entering it again does
  AppLifecycle::instance().ReportPause(true);
  EXPECT_EQ(harness_->platform().systemSettingInt("screen_brightness"), 40);
  AppLifecycle::instance().ReportPause(false);
  EXPECT_EQ(harness_->platform().systemSettingInt("screen_brightness"), 255);
  ScreenBrightness::Restore();
  // Still 40 and not 255: coming back from the background must not save the full brightness over
  // the holder's own value.
  EXPECT_EQ(harness_->platform().systemSettingInt("screen_brightness"), 40);
}
