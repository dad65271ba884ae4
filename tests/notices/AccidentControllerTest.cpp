// Outage mode: which tickets the passcode switches on and until when, the
// passcode check and its slowing down, the audit record, and the end time
// held against the server clock's rule across clock changes and restarts.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/ServerClock.h"
#include "net/TicketMerge.h"
#include "notices/AccidentController.h"
#include "store/AppInfo.h"
#include "support/ManualClock.h"
#include "support/SampleData.h"

namespace {

using sample::kPasscode;
const QDate kToday(2026, 12, 23);

QString dayText(int offset) {
  return kToday.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

Wire::TicketPtr Standard(const QString& no, int dayOffset, const QString& admissionStart = QStringLiteral("09:00"),
                         const QString& admissionEnd = QStringLiteral("20:00")) {
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = dayText(dayOffset);
  t->admission_start_time = admissionStart;
  t->admission_end_time = admissionEnd;
  return t;
}

Wire::TicketPtr Period(const QString& no, int firstOffset, int lastOffset) {
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("1");
  t->performance_start_day = dayText(firstOffset);
  t->performance_end_day = dayText(lastOffset);
  return t;
}

QDateTime At(int dayOffset, int h, int m = 0, int s = 0) {
  return QDateTime(kToday.addDays(dayOffset), QTime(h, m, s));
}

// A fresh state of a signed-in holder whose last list carried kPasscode,
// a manual clock, no server time known, and no outage history.
class Outage : public testing::Test {
 protected:
  void SetUp() override {
    Restart();
    AppInfo& info = AppInfo::instance();
    info.Set(QStringLiteral("09012345678"), QStringLiteral("sid-1"), QStringLiteral("aid-1"));
    info.AccidentPasscode = kPasscode;
  }
  void TearDown() override {
    TicketMerge::SetAccidentClock({});
    AppInfo::Unload();
    ServerClock::instance()._ServerTime = PinoDateTime::MinValue();
    AccidentController::instance().Reset();
  }
  // The application starts again on the same files: nothing of this run is kept.
  void Restart() {
    TicketMerge::SetAccidentClock({});
    AppInfo::Unload();
    ServerClock::instance()._ServerTime = PinoDateTime::MinValue();
    ServerClock::instance().SinceStartupAtGetServerTime = 0;
    AccidentController::instance().Reset();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    TicketMerge::SetAccidentClock([] { return AccidentController::instance().Now(); });
    AppInfo::instance();
    AccidentController::instance().RemoveAccidentDat();
  }
  void ServerSaysNow(const QDateTime& t) { ServerClock::instance().SetServerTime(PinoExtensions::ToServerPattern(t)); }
  AccidentController& controller() { return AccidentController::instance(); }

  ManualClockScope clock_{At(0, 10)};
  QTemporaryDir dir_;
};

// ---- which tickets qualify, and until when

struct EligibleCase {
  const char* what;
  Wire::TicketPtr ticket;
  QDateTime now;
  QDateTime end;  // invalid: not switched on
};

void PrintTo(const EligibleCase& c, std::ostream* os) {
  *os << c.what;
}

class EligibleRule : public Outage, public testing::WithParamInterface<EligibleCase> {};

TEST_P(EligibleRule, SwitchesOnOnlyTodaysTicketsUntilTheFixedEnd) {
  const EligibleCase& c = GetParam();
  clock_->setNow(c.now);
  AppInfo& info = AppInfo::instance();
  info.AvailableTickets = {c.ticket};
  const bool on = controller().StartInAccident(kPasscode);
  EXPECT_EQ(on, c.end.isValid());
  EXPECT_EQ(c.ticket->IsInAccident, c.end.isValid());
  if (!c.end.isValid()) {
    EXPECT_TRUE(info.AccidentDats.isEmpty());
    EXPECT_TRUE(info.AccidentLogs.isEmpty()) << "no audit record without a switch";
    return;
  }
  EXPECT_EQ(c.ticket->AccidentEndDate, c.end);
  ASSERT_EQ(info.AccidentDats.size(), 1);
  EXPECT_EQ(info.AccidentDats[0].end_time, PinoExtensions::ToServerPattern(c.end));
}

INSTANTIATE_TEST_SUITE_P(
    Tickets, EligibleRule,
    testing::Values(
        EligibleCase{"today", Standard("A", 0), At(0, 10), At(1, 6)},
        EligibleCase{"today without admission times", Standard("A", 0, {}, {}), At(0, 23, 59), At(1, 6)},
        EligibleCase{"tomorrow", Standard("A", 1), At(0, 10), {}},
        EligibleCase{"yesterday, doors closed at 20:00", Standard("A", -1), At(0, 1), {}},
        EligibleCase{"yesterday, admission until 25:30, at 01:00", Standard("A", -1, "18:00", "25:30"), At(0, 1),
                     At(0, 6)},
        EligibleCase{"yesterday, admission until 25:30, at 06:00", Standard("A", -1, "18:00", "25:30"), At(0, 6),
                     At(0, 6)},
        EligibleCase{"yesterday, admission until 25:30, at 07:00", Standard("A", -1, "18:00", "25:30"), At(0, 7),
                     {}},
        EligibleCase{"yesterday, until 25:30, no admission start", Standard("A", -1, {}, "25:30"), At(0, 1), {}},
        EligibleCase{"two days ago, until 25:30", Standard("A", -2, "18:00", "25:30"), At(0, 1), {}},
        EligibleCase{"period running today", Period("P", -3, 4), At(0, 10), At(1, 6)},
        EligibleCase{"period ending today", Period("P", -3, 0), At(0, 22), At(1, 6)},
        EligibleCase{"period ended yesterday", Period("P", -3, -1), At(0, 10), {}},
        EligibleCase{"period from tomorrow", Period("P", 1, 4), At(0, 10), {}},
        EligibleCase{"unreadable performance day",
                     [] {
                       auto t = Standard("A", 0);
                       t->performance_day = QStringLiteral("soon");
                       return t;
                     }(),
                     At(0, 10), {}}),
    [](const testing::TestParamInfo<EligibleCase>& info) { return "case" + std::to_string(info.index); });

// ---- the passcode

TEST_F(Outage, OnlyThePasscodeOfTheLastListSwitchesOnAndEachSwitchLeavesOneAuditRecord) {
  AppInfo& info = AppInfo::instance();
  auto today = Standard("A", 0);
  auto tomorrow = Standard("B", 1);
  info.AvailableTickets = {today, tomorrow};
  struct Attempt {
    QString stored, typed;
    bool on;
  } attempts[] = {
      {kPasscode, QStringLiteral("4648"), false},
      {kPasscode, QStringLiteral("46490"), false},
      {kPasscode, QStringLiteral("464"), false},
      {QStringLiteral(""), QStringLiteral(""), false},  // no passcode came with the last list
      {kPasscode, kPasscode, true},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.typed.toStdString());
    info.AccidentPasscode = a.stored;
    EXPECT_EQ(controller().StartInAccident(a.typed), a.on);
  }
  EXPECT_TRUE(today->IsInAccident);
  EXPECT_FALSE(tomorrow->IsInAccident);
  ASSERT_EQ(info.AccidentLogs.size(), 1);
  const Wire::AccidentLog& log = info.AccidentLogs[0];
  EXPECT_EQ(log.aid, QStringLiteral("aid-1"));
  EXPECT_EQ(log.session_id, QStringLiteral("sid-1"));
  EXPECT_EQ(log.tel, QStringLiteral("09012345678"));
  EXPECT_EQ(log.change_time, QStringLiteral("2026-12-23 10:00:00"));
  EXPECT_EQ(log.change_password, kPasscode);

  // A second switch later in the day moves nothing but adds its own record.
  clock_->setNow(At(0, 15));
  EXPECT_TRUE(controller().StartInAccident(kPasscode));
  EXPECT_EQ(info.AccidentDats.size(), 1) << "one entry per reservation";
  EXPECT_EQ(info.AccidentLogs.size(), 2);

  // Stored: a restart still has the mode and both records for the upload.
  Restart();
  AppInfo& again = AppInfo::instance();
  ASSERT_EQ(again.AvailableTickets.size(), 2);
  EXPECT_TRUE(again.AvailableTickets[0]->IsInAccident);
  EXPECT_EQ(again.AvailableTickets[0]->AccidentEndDate, At(1, 6));
  EXPECT_FALSE(again.AvailableTickets[1]->IsInAccident);
  EXPECT_EQ(again.AccidentLogs.size(), 2);
}

TEST_F(Outage, NoStoredListSwitchesNothingOn) {
  EXPECT_FALSE(controller().StartInAccident(kPasscode));
  EXPECT_TRUE(AppInfo::instance().AccidentLogs.isEmpty());
}

TEST_F(Outage, RefusedAttemptsWaitOneTwoFourSecondsAndRightAfterNoTicketsCountsAsRefused) {
  AppInfo& info = AppInfo::instance();
  info.AvailableTickets = {Standard("A", 1)};  // nothing today: even the right passcode is refused
  using A = AccidentController::Attempt;
  EXPECT_EQ(controller().TryStartInAccident(kPasscode), A::Refused);
  EXPECT_EQ(controller().WaitMs(), 1000);
  clock_->advance(999);
  EXPECT_EQ(controller().TryStartInAccident(QStringLiteral("1111")), A::TooSoon);
  clock_->advance(1);
  EXPECT_EQ(controller().TryStartInAccident(QStringLiteral("1111")), A::Refused);
  EXPECT_EQ(controller().WaitMs(), 2000);
  clock_->advance(2000);
  EXPECT_EQ(controller().TryStartInAccident(QStringLiteral("2222")), A::Refused);
  EXPECT_EQ(controller().WaitMs(), 4000);
  // The right passcode while waiting is not even looked at.
  info.AvailableTickets = {Standard("A", 0)};
  clock_->advance(3000);
  EXPECT_EQ(controller().TryStartInAccident(kPasscode), A::TooSoon);
  EXPECT_FALSE(info.AvailableTickets[0]->IsInAccident);
  clock_->advance(1000);
  EXPECT_EQ(controller().TryStartInAccident(kPasscode), A::Accepted);
  EXPECT_EQ(controller().WaitMs(), 0);
  // A success starts the count again.
  info.AccidentPasscode = QStringLiteral("9999");
  EXPECT_EQ(controller().TryStartInAccident(kPasscode), A::Refused);
  EXPECT_EQ(controller().WaitMs(), 1000);
}

// ---- the end, against clock changes and restarts

TEST_F(Outage, EndsAtItsEndTimeAndStaysEndedAfterARestart) {
  AppInfo& info = AppInfo::instance();
  auto t = Standard("A", 0);
  info.AvailableTickets = {t};
  ASSERT_TRUE(controller().StartInAccident(kPasscode));
  clock_->setNow(At(1, 5, 59, 59));
  EXPECT_TRUE(controller().IsDuringInAccident(t.get(), nullptr));
  EXPECT_TRUE(t->IsInAccident);
  clock_->setNow(At(1, 6, 0, 1));
  EXPECT_FALSE(controller().IsDuringInAccident(t.get(), nullptr));
  EXPECT_FALSE(t->IsInAccident);
  EXPECT_TRUE(info.AccidentDats.isEmpty());
  Restart();
  ASSERT_EQ(AppInfo::instance().AvailableTickets.size(), 1);
  EXPECT_FALSE(AppInfo::instance().AvailableTickets[0]->IsInAccident);
}

struct ClockCase {
  const char* what;
  bool serverKnown;        // the version gate answers (before and after a restart)
  bool restart;            // the holder set the clock back, then started the application again
  qint64 deviceShiftSecs;  // what the holder did to the device clock at 07:00 tomorrow
  // Running time the application still needs before it sees the end: with
  // no server, a restart knows only the last time it saved (05:00).
  qint64 stillOnMs;
};

void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << c.what;
}

class ClockChange : public Outage, public testing::WithParamInterface<ClockCase> {};

// Switched on at 10:00 today (end 06:00 tomorrow); the application runs and
// saves until 05:00 tomorrow, the real time reaches 07:00, and the holder
// sets the device clock back. The outage ends all the same: the per-frame
// check of the detail and entry screens sees it end, the entry is gone, and
// the passcode does not start it again for yesterday's ticket.
TEST_P(ClockChange, TheEndHoldsWhateverTheDeviceClockSays) {
  const ClockCase& c = GetParam();
  if (c.serverKnown) ServerSaysNow(At(0, 10));
  auto t = Standard("A", 0);
  AppInfo::instance().AvailableTickets = {t};
  ASSERT_TRUE(controller().StartInAccident(kPasscode));
  for (int h = 1; h <= 19; ++h) {
    clock_->sleep(3600 * 1000);
    EXPECT_TRUE(controller().IsDuringInAccident(t.get(), nullptr)) << "hour " << h;
    AppInfo::instance().Save();
  }
  clock_->sleep(2 * 3600 * 1000);  // 07:00 tomorrow
  clock_->setNow(clock_->now().addSecs(c.deviceShiftSecs));
  if (c.restart) {
    Restart();
    if (c.serverKnown) ServerSaysNow(At(1, 7));
  }
  AppInfo& info = AppInfo::instance();
  ASSERT_EQ(info.AvailableTickets.size(), 1);
  const Wire::TicketPtr ticket = info.AvailableTickets[0];
  if (c.stillOnMs > 0) {
    EXPECT_TRUE(controller().IsDuringInAccident(ticket.get(), nullptr));
    clock_->advance(c.stillOnMs - 1000, 1000);
    EXPECT_TRUE(controller().IsDuringInAccident(ticket.get(), nullptr));
    clock_->advance(1000, 1000);
  }
  EXPECT_FALSE(controller().IsDuringInAccident(ticket.get(), nullptr) && ticket->IsInAccident);
  EXPECT_FALSE(ticket->IsInAccident);
  EXPECT_TRUE(info.AccidentDats.isEmpty());
  EXPECT_FALSE(controller().StartInAccident(kPasscode));
}

INSTANTIATE_TEST_SUITE_P(
    Clock, ClockChange,
    testing::Values(ClockCase{"server known, clock set back a day", true, false, -24 * 3600, 0},
                    ClockCase{"server known, clock set back two hours", true, false, -2 * 3600, 0},
                    ClockCase{"no server, clock set back a day", false, false, -24 * 3600, 0},
                    ClockCase{"no server, clock untouched", false, false, 0, 0},
                    ClockCase{"restart, server answers, clock set back a day", true, true, -24 * 3600, 0},
                    ClockCase{"restart, no server, clock untouched", false, true, 0, 0},
                    ClockCase{"restart, no server, clock set back a day", false, true, -24 * 3600, 3600 * 1000}),
    [](const testing::TestParamInfo<ClockCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(Outage, TodayIsTheServersWhenTheDeviceClockIsOff) {
  // The device says it is the day after tomorrow; the server says today.
  ServerSaysNow(At(0, 10));
  clock_->setNow(At(2, 10));
  AppInfo& info = AppInfo::instance();
  auto today = Standard("A", 0);
  auto later = Standard("B", 2);
  info.AvailableTickets = {today, later};
  ASSERT_TRUE(controller().StartInAccident(kPasscode));
  EXPECT_TRUE(today->IsInAccident);
  EXPECT_EQ(today->AccidentEndDate, At(1, 6));
  EXPECT_FALSE(later->IsInAccident);
  EXPECT_EQ(info.AccidentLogs[0].change_time, QStringLiteral("2026-12-23 10:00:00"));
}

TEST_F(Outage, ADeviceClockWithinTheToleranceIsTakenAsItIs) {
  ServerSaysNow(At(0, 10));
  clock_->setNow(At(0, 10, 4));
  EXPECT_EQ(controller().Now(), At(0, 10, 4));
  clock_->setNow(At(0, 10, 6));
  EXPECT_EQ(controller().Now(), At(0, 10)) << "six minutes off: the server's estimate";
}

}  // namespace
