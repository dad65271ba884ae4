// The session check against the development server: the server's interval,
// the expired session that leads back to the login with the queued entries
// kept, the missing network that waits quietly for the next interval, and
// the store review after the first admission.
#include <gtest/gtest.h>

#include <ostream>

#include "core/PinoDateTime.h"
#include "core/ScreenError.h"
#include "login/IntervalCheck.h"
#include "net/NetTestSupport.h"
#include "support/SampleServer.h"
#include "support/ShellHarness.h"

namespace {

class SessionCheck : public sample::SampleServerTest {
 protected:
  SessionCheck() : SampleServerTest(/*quiet=*/true, /*pointApi=*/false) {}
  void TearDown() override {
    shell_.reset();
    SampleServerTest::TearDown();
  }

  // The app started on Top with the demo holder signed in.
  void StartApp(std::function<void(AppInfo&)> prepare = {}) {
    ShellHarness::Options o = sample::SignedInAt(*server_, prepare);
    o.withWindow = false;
    shell_ = std::make_unique<ShellHarness>(o);
    server_->ClearRequests();
  }

  IntervalCheck& check() { return *IntervalCheck::instance(); }
  int checks() const {
    int n = 0;
    for (const auto& r : server_->Requests()) n += r.action == QLatin1String("user/checkToken") ? 1 : 0;
    return n;
  }
  // Steps the clock a second at a time, letting answers arrive in between.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      shell_->Step(1000);
      nettest::Drain(5);
    }
  }
  bool WaitChecks(int n) {
    return nettest::RunUntil([&] { return checks() >= n && !check().checking(); }, 10000);
  }
  int visibleErrorCode() {
    auto* e = qobject_cast<ScreenError*>(shell_->popups().VisiblePopup());
    return e ? e->code() : -1;
  }
  int errorDialogs() {
    int n = 0;
    for (QObject* o : shell_->popups().overlays()) n += qobject_cast<ScreenError*>(o) ? 1 : 0;
    return n;
  }

  std::unique_ptr<ShellHarness> shell_;
};

}  // namespace

// The interval the server answers with, as the next check sees it.
struct IntervalCase {
  const char* name;
  int stored;        // interval in force before the check
  int answered;      // the server's interval (0: none given)
  int expected;      // interval afterwards
};
// Cases print as their names in test listings.
inline void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }


class SessionCheckIntervals : public SessionCheck, public testing::WithParamInterface<IntervalCase> {};

TEST_P(SessionCheckIntervals, TheServersIntervalSchedulesTheNextCheck) {
  const IntervalCase& c = GetParam();
  server_->Service().SetCheckInterval(c.answered);
  StartApp([&c](AppInfo& info) { info.IntervalAuthConfirmTime = c.stored; });
  check().OnAppStart(false, {});
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_EQ(AppInfo::instance().IntervalAuthConfirmTime, c.expected);
  EXPECT_EQ(errorDialogs(), 0);
  // Nothing before the interval has passed, one check when it has.
  Seconds(c.expected - 1);
  EXPECT_EQ(checks(), 1);
  Seconds(1);
  ASSERT_TRUE(WaitChecks(2));
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionCheckIntervals,
                         testing::Values(IntervalCase{"ServerSetsFive", 120, 5, 5},
                                         IntervalCase{"ServerSetsOne", 120, 1, 1},
                                         IntervalCase{"ZeroKeepsThePrevious", 3, 0, 3},
                                         IntervalCase{"ServerLengthens", 2, 7, 7}),
                         [](const testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST_F(SessionCheck, FromTheLoginTheFirstCheckComesOneIntervalLater) {
  server_->Service().SetCheckInterval(4);
  StartApp([](AppInfo& info) { info.IntervalAuthConfirmTime = 4; });
  bool ran = false;
  check().OnAppStart(true, [&ran] { ran = true; });
  Seconds(3);
  EXPECT_EQ(checks(), 0);
  Seconds(1);
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_FALSE(ran);
}

TEST_F(SessionCheck, AnExpiredSessionLeadsToTheLoginAndKeepsTheQueuedEntry) {
  StartApp([](AppInfo& info) {
    info.IntervalAuthConfirmTime = 2;
    Wire::OfflineDat queued;
    TicketInvitation t;
    t.ReservationNo = QStringLiteral("R-QUEUED");
    queued.tickets << t;
    info.EntranceOfflineTickets << queued;
  });
  QString error;
  ASSERT_TRUE(server_->SetFault(QStringLiteral("user/checkToken"), QStringLiteral("status:311"), &error));
  check().SetNextCheckTime();
  Seconds(2);
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_EQ(visibleErrorCode(), 311);
  // Nothing more is asked while the holder reads the dialog.
  Seconds(6);
  EXPECT_EQ(checks(), 1);
  EXPECT_EQ(errorDialogs(), 1);

  auto* dialog = qobject_cast<ScreenError*>(shell_->popups().VisiblePopup());
  ASSERT_NE(dialog, nullptr);
  dialog->OkTapped();
  shell_->h().Transition();
  nettest::Drain();
  EXPECT_TRUE(IsLoginScene(shell_->sc().CurrentScene()));
  const AppInfo& info = AppInfo::instance();
  EXPECT_TRUE(info.SessionId.isEmpty());
  ASSERT_EQ(info.HeldOfflineQueues.EntranceOfflineTickets.size(), 1);
  EXPECT_EQ(info.HeldOfflineQueues.EntranceOfflineTickets[0].tickets[0].ReservationNo,
            QStringLiteral("R-QUEUED"));
  // No check runs on the login scene, however long it stays.
  Seconds(5);
  EXPECT_EQ(checks(), 1);
}

// What the holder sees when the check cannot be answered.
struct FailureCase {
  const char* name;
  const char* fault;  // the server's fault for "user/checkToken"
  bool dialog;        // an error dialog is shown
};
// Cases print as their names in test listings.
inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


class SessionCheckFailures : public SessionCheck, public testing::WithParamInterface<FailureCase> {};

TEST_P(SessionCheckFailures, OfflineWaitsQuietlyOtherFailuresAskFirst) {
  const FailureCase& c = GetParam();
  StartApp([](AppInfo& info) { info.IntervalAuthConfirmTime = 2; });
  QString error;
  ASSERT_TRUE(server_->SetFault(QStringLiteral("user/checkToken"), QString::fromLatin1(c.fault), &error));
  bool ran = false;
  check().OnAppStart(false, [&ran] { ran = true; });
  ASSERT_TRUE(WaitChecks(1));
  EXPECT_EQ(errorDialogs(), c.dialog ? 1 : 0);
  EXPECT_EQ(ran, !c.dialog);
  if (c.dialog) {
    // The schedule resumes only once the dialog is closed.
    Seconds(6);
    EXPECT_EQ(checks(), 1);
    qobject_cast<ScreenError*>(shell_->popups().VisiblePopup())->OkTapped();
    EXPECT_TRUE(ran);
  }
  // One check per interval, never a stack of dialogs.
  for (int k = 2; k <= 3; ++k) {
    Seconds(2);
    ASSERT_TRUE(WaitChecks(k));
    EXPECT_EQ(errorDialogs(), c.dialog ? 1 : 0);
    if (c.dialog) qobject_cast<ScreenError*>(shell_->popups().VisiblePopup())->OkTapped();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionCheckFailures,
                         testing::Values(FailureCase{"DroppedConnection", "drop", false},
                                         FailureCase{"HttpError", "http:503", false},
                                         FailureCase{"ServerStatus", "status:500", true}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SessionCheck, StoreReviewIsAskedOnceTenMinutesAfterTheFirstAdmission) {
  StartApp([](AppInfo& info) { info.IntervalAuthConfirmTime = 3600; });
  check().SetNextCheckTime();
  const QString at = PinoDateTime::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  check().entered(42, at);
  // A second admission at the same performance keeps the first time.
  shell_->Step(60 * 1000);
  check().entered(42, PinoDateTime::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  EXPECT_EQ(AppInfo::instance().LastEnteredPerformanceTime, at);
  auto& platform = shell_->h().platform();
  shell_->Step(8 * 60 * 1000);
  EXPECT_EQ(platform.storeReviewRequests(), 0);
  shell_->Step(60 * 1000 + 100);
  EXPECT_EQ(platform.storeReviewRequests(), 1);
  EXPECT_EQ(AppInfo::instance().LastEnteredPerformanceID, 0);
  shell_->Step(20 * 60 * 1000);
  EXPECT_EQ(platform.storeReviewRequests(), 1);
}

TEST_F(SessionCheck, AnUnreadableEntryTimeNeverSchedulesAReview) {
  StartApp([](AppInfo& info) { info.IntervalAuthConfirmTime = 3600; });
  check().SetNextCheckTime();
  check().entered(7, QStringLiteral("not a time"));
  shell_->Step(30 * 60 * 1000);
  EXPECT_EQ(shell_->h().platform().storeReviewRequests(), 0);
}
