// Time availability, privacy masking and open companion seats of a ticket.
#include <gtest/gtest.h>

#include "core/PinoExtensions.h"
#include "net/APIRecords.h"
#include "support/ManualClock.h"

using TA = PinoEnums::TimeAvailability;
using Wire::ResponseTicket;

namespace {

// Fixed base day. Ticket days and clock days are both given as offsets from it, so the results do
// not depend on the real date.
const QDate kToday(2026, 12, 23);

// Gives midnight of the day in the wire format, so Day(0) is "2026-12-23 00:00:00".
QString Day(int offset) {
  return QDateTime(kToday.addDays(offset), QTime(0, 0)).toString("yyyy-MM-dd HH:mm:ss");
}

// Type "0" is judged by its single performance day. Admission times left out stay empty strings,
// which the predicates treat as not given.
ResponseTicket Standard(int dayOffset, QString start = {}, QString end = {}) {
  ResponseTicket t;
  t.performance_type = "0";
  t.performance_day = Day(dayOffset);
  t.admission_start_time = std::move(start);
  t.admission_end_time = std::move(end);
  return t;
}

// Type "1" is judged by its first and last day and has no admission times here.
ResponseTicket Period(int startOffset, int endOffset) {
  ResponseTicket t;
  t.performance_type = "1";
  t.performance_start_day = Day(startOffset);
  t.performance_end_day = Day(endOffset);
  return t;
}

// The offset moves the clock, not the ticket, so one ticket can be asked about on several days.
// The scope ends with the call, so each question gets a fresh clock.
TA At(const ResponseTicket& t, QTime now, int dayOffset = 0) {
  ManualClockScope clock(QDateTime(kToday.addDays(dayOffset), now));
  return PinoExtensions::GetTimeAvailability(t);
}

}  // namespace

TEST(TimeAvailability, AdmissionWindowOfAStandardPerformanceToday) {
  const auto t = Standard(0, "18:00", "20:00");
  struct Case {
    QTime now;
    TA expected;
  };
  // Both ends of the window belong to it: 18:00 and 20:00 are available, one minute outside is
  // not.
  for (const Case c : {Case{QTime(17, 59), TA::BeforeAvailableTime}, Case{QTime(18, 0), TA::Available},
                       Case{QTime(20, 0), TA::Available}, Case{QTime(20, 1), TA::Disable}})
    EXPECT_EQ(At(t, c.now), c.expected) << qPrintable(c.now.toString());
}

TEST(TimeAvailability, AdmissionRunningPastMidnightEndsOnTheNextDay) {
  // Hours may run past 24: "25:30" is 01:30 on the day after the performance, still available at
  // that minute and over at 01:31.
  const auto t = Standard(0, "22:00", "25:30");
  EXPECT_EQ(At(t, QTime(23, 0)), TA::Available);
  EXPECT_EQ(At(t, QTime(1, 30), 1), TA::Available);
  EXPECT_EQ(At(t, QTime(1, 31), 1), TA::Disable);
}

TEST(TimeAvailability, MissingAdmissionEndMeansTheEndOfThePerformanceDay) {
  const auto t = Standard(0, "18:00", "");
  EXPECT_EQ(At(t, QTime(17, 0)), TA::BeforeAvailableTime);
  EXPECT_EQ(At(t, QTime(18, 30)), TA::Available);
  EXPECT_EQ(At(t, QTime(23, 59, 59)), TA::Available);
  // Midnight is the first moment of the next day, one second after the last available one.
  EXPECT_EQ(At(t, QTime(0, 0), 1), TA::Disable);
}

TEST(TimeAvailability, WithoutAdmissionTimesTheDayDecides) {
  struct Case {
    int performanceDay;
    TA expected;
  };
  // The clock stays at noon while the performance day moves to tomorrow, today and yesterday.
  for (const Case c : {Case{1, TA::BeforeAvailableTime}, Case{0, TA::Available}, Case{-1, TA::Disable}})
    EXPECT_EQ(At(Standard(c.performanceDay), QTime(12, 0)), c.expected) << c.performanceDay;
}

TEST(TimeAvailability, RootTicketsOutageAndPeriods) {
  auto root = Standard(-1, "18:00", "20:00");
  // A root ticket does not wait for its day or its window, so next week's is available at noon
  // although admission starts at 18:00. A day that has passed still disables it.
  root.is_root = true;
  EXPECT_EQ(At(root, QTime(12, 0)), TA::Disable);  // yesterday
  root.performance_day = Day(7);
  EXPECT_EQ(At(root, QTime(12, 0)), TA::Available);  // next week

  auto outage = Standard(-3, "18:00", "20:00");
  // The outage flag overrides the dates: this performance was three days ago and its window is
  // long closed.
  outage.IsInAccident = true;
  EXPECT_EQ(At(outage, QTime(12, 0)), TA::Available);

  EXPECT_EQ(At(Period(-2, 2), QTime(12, 0)), TA::Available);
  EXPECT_EQ(At(Period(1, 5), QTime(12, 0)), TA::BeforeAvailableTime);
  EXPECT_EQ(At(Period(-5, -1), QTime(12, 0)), TA::Disable);
  // The same period that gave BeforeAvailableTime above is available once the ticket is a root
  // ticket.
  auto rootPeriod = Period(1, 5);
  rootPeriod.is_root = true;
  EXPECT_EQ(At(rootPeriod, QTime(12, 0)), TA::Available);
}

TEST(PrivacyMask, StartsNinetyFourDaysAfterTheDayOrAfterTheNextWhenAdmissionRunsPastMidnight) {
  struct Case {
    const char* end;
    int firstMaskedDay;
  };
  // Day 94 after 23 December 2026 is 27 March 2027. An end of "25:00" falls on 24 December, so the
  // count starts there and masking begins on day 95.
  for (const Case c : {Case{"20:00", 94}, Case{"25:00", 95}, Case{"", 94}}) {
    const auto t = Standard(0, "18:00", c.end);
    // Asks at midnight of the day before and of the first masked day, so a shift of one day either
    // way fails.
    for (int day : {c.firstMaskedDay - 1, c.firstMaskedDay}) {
      ManualClockScope clock(QDateTime(kToday.addDays(day), QTime(0, 0)));
      EXPECT_EQ(PinoExtensions::IsMaskPrivacyProtectionByDate(t), day == c.firstMaskedDay)
          << "end " << c.end << " day D+" << day;
    }
  }
}

TEST(PrivacyMask, OrganiserFlagAndPeriodEnd) {
  ManualClockScope clock(QDateTime(kToday, QTime(12, 0)));
  auto flagged = Standard(0);
  // The flag masks at once, although the performance is today and the date rule would not apply
  // for months.
  flagged.is_masked_performance = 1;
  EXPECT_TRUE(PinoExtensions::IsMaskPrivacyProtectionByDate(flagged));
  // A period counts from its last day. The start 200 days ago does not matter: an end 93 days ago
  // is not masked, one 94 days ago is.
  EXPECT_FALSE(PinoExtensions::IsMaskPrivacyProtectionByDate(Period(-200, -93)));
  EXPECT_TRUE(PinoExtensions::IsMaskPrivacyProtectionByDate(Period(-200, -94)));
}

TEST(NotDistributed, OpenCompanionSeatsOfInvitationTickets) {
  struct Case {
    const char* name;
    int invitationFlag;
    int bundle;
    QString tell;
    int status;
    int bundleStatus;
    bool expected;
  };
  // A seat counts as open with no phone number and status 0 or 7. The bundle status is looked at
  // only when the ticket is a bundle, which is why the last row stays open with the same 2 that
  // closes the exchanged bundle.
  const Case cases[] = {
      {"open seat", 1, 0, "", 0, 0, true},
      {"resale unset", 1, 0, "", 7, 0, true},
      {"handed over", 1, 0, "09012345678", 0, 0, false},
      {"used", 1, 0, "", 2, 0, false},
      {"no invitations", 0, 0, "", 0, 0, false},
      {"bundle exchanged", 1, 1, "", 0, 2, false},
      {"bundle open", 1, 1, "", 0, 0, true},
      {"exchanged only matters for bundles", 1, 0, "", 0, 2, true},
  };
  for (const auto& c : cases) {
    ResponseTicket t;
    t.invitation_flag = c.invitationFlag;
    t.bundle = c.bundle;
    auto inv = std::make_shared<Wire::ResponseInvitation>();
    inv->invitation_user_tell = c.tell;
    inv->status = c.status;
    inv->bundle_status = c.bundleStatus;
    // The list starts with a null entry, so the predicate has to get past it to reach the real
    // invitation.
    t.invitation = {nullptr, inv};
    EXPECT_EQ(PinoExtensions::NotDistributed(t), c.expected) << c.name;
  }
}
