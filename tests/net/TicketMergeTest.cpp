/*
 * Checks the ticket-list functions of TicketMerge: which tickets count as valid, how undecided
 * seats are shown, what state passes from stored tickets to fresh ones, and how outage entries
 * mark tickets. Tickets are handed over as shared pointers, so a test builds them, makes the call
 * and then reads the results from its own objects. DataTransfer takes the stored list first and
 * writes into the fresh one. The outage tests depend on the time, so they set a manual clock
 * before the call.
 */
#include <gtest/gtest.h>

#include "net/API.h"
#include "net/NetTestSupport.h"
#include "net/TicketMerge.h"
#include "support/ManualClock.h"

namespace {

// The companion rows in the validity table spell this number out as a literal, so a change here
// has to be made there too, or those rows no longer match the holder.
const QString kHolder = QStringLiteral("09011112222");
const QString kOther = QStringLiteral("08055556666");

// Makes the holder the applicant, so companion rules stay out of play unless a test changes
// reservation_user_tell. With status 0 and nothing else set, the ticket counts as valid.
API::TicketPtr Ticket(const char* reservationNo, qint32 status = 0) {
  auto t = std::make_shared<API::ResponseTicket>();
  t->reservation_no = QString::fromLatin1(reservationNo);
  t->reservation_user_tell = kHolder;
  t->status = status;
  return t;
}

// The default lastDay is what a popup still has after a transfer that found no stored popup with
// its id.
API::ResponsePopup Popup(const char* id, bool checked = false, const char* lastDay = "0001-01-01 00:00:00") {
  API::ResponsePopup p;
  p.id = QString::fromLatin1(id);
  p.IsChecked = checked;
  p.last_displayed_day = QString::fromLatin1(lastDay);
  return p;
}

// The two flags are set separately so that a test can tell whether one was carried over in place
// of the other.
API::ResalePeriods Resale(const char* id, bool start = false, bool announce = false) {
  API::ResalePeriods r;
  r.id = QString::fromLatin1(id);
  r.IsShowedStart = start;
  r.IsShowedAnnounce = announce;
  return r;
}

using nettest::ReservationNos;

}  // namespace

TEST(TicketMerge, ValidStatusRules) {
  struct Case {
    const char* name;
    qint32 status;
    qint32 performanceStatus;
    bool holderIsApplicant;
    qint32 invitationFlag;
    const char* companionTel;  // nullptr: no companion
    qint32 companionStatus;
    bool valid;
  };
  // The first companion row is invalid only because four things hold together: the holder is not
  // the applicant, the invitation flag is 1, the companion number is the holder's and the
  // companion status is 1. The other companion rows each change one of these, and the ticket is
  // valid again.
  const Case cases[] = {
      {"open ticket", 0, 0, true, 0, nullptr, 0, true},
      {"used ticket of a finished performance", 2, 3, true, 0, nullptr, 0, true},
      {"invalid ticket", 1, 0, true, 0, nullptr, 0, false},
      {"cancelled performance", 0, 1, true, 0, nullptr, 0, false},
      {"invalid performance", 0, 2, true, 0, nullptr, 0, false},
      {"resold ticket stays", 8, 0, true, 0, nullptr, 0, true},
      {"companion given to the holder was invalidated", 0, 0, false, 1, "09011112222", 1, false},
      {"companion given to the holder is open", 0, 0, false, 1, "09011112222", 0, true},
      {"invalidated companion of somebody else", 0, 0, false, 1, "08000000000", 1, true},
      {"invalidated companion nobody holds", 0, 0, false, 1, "", 1, true},
      {"no distribution: companion not looked at", 0, 0, false, 0, "09011112222", 1, true},
      {"applicant: companion not looked at", 0, 0, true, 1, "09011112222", 1, true},
  };
  for (const auto& c : cases) {
    auto t = Ticket("R1", c.status);
    t->performance_status = c.performanceStatus;
    t->reservation_user_tell = c.holderIsApplicant ? kHolder : kOther;
    t->invitation_flag = c.invitationFlag;
    // A null pointer leaves the invitation list empty, while "" still adds a companion, one
    // without a number. The table needs both cases.
    if (c.companionTel) {
      auto inv = std::make_shared<API::ResponseInvitation>();
      inv->invitation_user_tell = QString::fromLatin1(c.companionTel);
      inv->status = c.companionStatus;
      t->invitation.push_back(inv);
    }
    EXPECT_EQ(TicketMerge::IsValidStatusTicket(*t, kHolder), c.valid) << c.name;
  }
}

// Partition "4" becomes "3" and the schedule gets a date with its time cut to midnight. With
// performance_type "1" the date comes from performance_start_day, so 2024-05-03 10:00:00 gives
// 2024-05-03 00:00:00 and the 9 May performance_day is ignored; the standard ticket uses
// performance_day. Partition "1" leaves both fields alone.
TEST(TicketMerge, UndecidedSeatsAreShownFromMidnightOfTheFirstDay) {
  auto period = Ticket("P");
  period->performance_type = "1";
  period->performance_start_day = "2024-05-03 10:00:00";
  period->performance_day = "2024-05-09 00:00:00";
  period->seat_partition = "4";
  auto standard = Ticket("S");
  standard->performance_day = "2024-06-01 18:30:00";
  standard->seat_partition = "4";
  auto decided = Ticket("D");
  decided->seat_partition = "1";
  decided->seat_schedule = "2024-01-01 09:00:00";

  TicketMerge::RetouchSeatSchedule({period, standard, decided});
  EXPECT_EQ(period->seat_partition, "3");
  EXPECT_EQ(period->seat_schedule, "2024-05-03 00:00:00");
  EXPECT_EQ(standard->seat_partition, "3");
  EXPECT_EQ(standard->seat_schedule, "2024-06-01 00:00:00");
  EXPECT_EQ(decided->seat_partition, "1");
  EXPECT_EQ(decided->seat_schedule, "2024-01-01 09:00:00");
}

TEST(TicketMerge, ConfirmedPopupsStayConfirmedAndNewOnesStartUnconfirmed) {
  auto stored = Ticket("R1");
  stored->popup_flag = 1;
  stored->popup = {Popup("P1", true, "2024-05-01 00:00:00"), Popup("P2", true)};
  auto fresh = Ticket("R1");
  fresh->popup_flag = 1;
  // P1 is first in the stored list but second here, and P2 is missing, so the result is right only
  // if popups are matched by id and not by position.
  fresh->popup = {Popup("P3"), Popup("P1")};

  TicketMerge::DataTransfer({stored}, {fresh}, false, kHolder);
  EXPECT_FALSE(fresh->popup[0].IsChecked);  // new id
  EXPECT_TRUE(fresh->popup[1].IsChecked);
  EXPECT_EQ(fresh->popup[1].last_displayed_day, "2024-05-01 00:00:00");
  EXPECT_EQ(fresh->popup[0].last_displayed_day, "0001-01-01 00:00:00");
}

// Only the date survives the transfer: 13:45:10 on 1 May comes back as 00:00:00 on the same day.
TEST(TicketMerge, LastDisplayDayIsCarriedAsMidnight) {
  auto stored = Ticket("R1");
  stored->popup = {Popup("P1", false, "2024-05-01 13:45:10")};
  auto fresh = Ticket("R1");
  fresh->popup_flag = 1;
  fresh->popup = {Popup("P1")};
  TicketMerge::DataTransfer({stored}, {fresh}, false, kHolder);
  EXPECT_EQ(fresh->popup[0].last_displayed_day, "2024-05-01 00:00:00");
}

// What carries over depends on the list and on the fresh ticket's popup flag;
// seat and resale state always do.
TEST(TicketMerge, WhatCarriesOverPerList) {
  struct Case {
    const char* name;
    bool isUsed;
    qint32 freshPopupFlag;
    bool popupCarried;
  };
  const Case cases[] = {
      {"unused list with popups", false, 1, true},
      {"unused list, fresh ticket without popup flag", false, 0, false},
      {"used list never copies popups", true, 1, false},
  };
  for (const auto& c : cases) {
    auto stored = Ticket("R1");
    stored->is_seat_schedule_show = true;
    stored->popup = {Popup("P1", true)};
    // S1 has only the start flag and S2 only the announce flag, and the fresh list holds them in
    // another order with the unknown S3 between. A match by position or a swapped flag would
    // therefore fail the checks below.
    stored->resale_popup = {Resale("S1", true, false), Resale("S2", false, true)};
    auto fresh = Ticket("R1");
    fresh->popup_flag = c.freshPopupFlag;
    fresh->popup = {Popup("P1")};
    fresh->resale_popup = {Resale("S2"), Resale("S3"), Resale("S1")};

    TicketMerge::DataTransfer({stored}, {fresh}, c.isUsed, kHolder);
    EXPECT_TRUE(fresh->is_seat_schedule_show) << c.name;
    EXPECT_EQ(fresh->popup[0].IsChecked, c.popupCarried) << c.name;
    EXPECT_FALSE(fresh->resale_popup[0].IsShowedStart) << c.name;
    EXPECT_TRUE(fresh->resale_popup[0].IsShowedAnnounce) << c.name;
    EXPECT_FALSE(fresh->resale_popup[1].IsShowedStart || fresh->resale_popup[1].IsShowedAnnounce) << c.name;
    EXPECT_TRUE(fresh->resale_popup[2].IsShowedStart) << c.name;
  }
}

// The fresh ticket would itself pass the status rules; it is the stored ticket's cancelled
// performance that stops the transfer. Even seat and resale state, which otherwise carries over
// whatever the list, is left behind.
TEST(TicketMerge, StateOfATicketNoLongerValidIsNotCarriedOver) {
  auto stored = Ticket("R1");
  stored->performance_status = 1;  // cancelled since the last refresh
  stored->is_seat_schedule_show = true;
  stored->resale_popup = {Resale("S1", true, true)};
  auto fresh = Ticket("R1");
  fresh->resale_popup = {Resale("S1")};
  TicketMerge::DataTransfer({stored}, {fresh}, false, kHolder);
  EXPECT_FALSE(fresh->is_seat_schedule_show);
  EXPECT_FALSE(fresh->resale_popup[0].IsShowedStart);
}

// Duplicates are settled at both levels: the second ticket numbered R1 gets nothing, and within
// the first ticket the second P1 stays unconfirmed.
TEST(TicketMerge, OnlyTheFirstFreshTicketAndPopupWithAKeyReceiveState) {
  auto stored = Ticket("R1");
  stored->is_seat_schedule_show = true;
  stored->popup = {Popup("P1", true)};
  auto first = Ticket("R1");
  first->popup_flag = 1;
  first->popup = {Popup("P1"), Popup("P1")};
  auto second = Ticket("R1");
  second->popup_flag = 1;
  second->popup = {Popup("P1")};
  TicketMerge::DataTransfer({stored}, {first, second}, false, kHolder);
  EXPECT_TRUE(first->is_seat_schedule_show);
  EXPECT_TRUE(first->popup[0].IsChecked);
  EXPECT_FALSE(first->popup[1].IsChecked);
  EXPECT_FALSE(second->is_seat_schedule_show);
  EXPECT_FALSE(second->popup[0].IsChecked);
}

TEST(TicketMerge, ManyPopupsPerTicketStillKeepTheFirstWithTheKey) {
  auto stored = Ticket("R1");
  auto fresh = Ticket("R1");
  fresh->popup_flag = 1;
  for (int i = 0; i < 40; ++i) {
    // Even ids are confirmed. The temporary string behind qPrintable lives until the end of the
    // statement, which is long enough because Popup copies the text into a QString.
    stored->popup.push_back(Popup(qPrintable(QString::number(i)), i % 2 == 0));
    // The fresh ids run backwards, so index i holds id 39 - i: index 1 holds "38" and must end up
    // confirmed, index 0 holds "39" and must not.
    fresh->popup.push_back(Popup(qPrintable(QString::number(39 - i))));
  }
  fresh->popup.push_back(Popup("0"));  // a second "0": stays unconfirmed
  TicketMerge::DataTransfer({stored}, {fresh}, false, kHolder);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(fresh->popup[i].IsChecked, (39 - i) % 2 == 0) << i;
  EXPECT_FALSE(fresh->popup[40].IsChecked);
}

// B drops out through its performance status and D through its own status, so both grounds for
// removal are covered, with valid tickets on either side to show that the order holds.
TEST(TicketMerge, RemoveInvalidTicketKeepsTheServersOrderAndMarksTheList) {
  auto a = Ticket("A");
  auto cancelled = Ticket("B");
  cancelled->performance_status = 1;
  auto c = Ticket("C");
  auto invalid = Ticket("D", 1);
  auto e = Ticket("E");
  const auto kept = TicketMerge::RemoveInvalidTicket({a, cancelled, c, invalid, e}, true, kHolder);
  EXPECT_EQ(ReservationNos(kept), QStringList({"A", "C", "E"}));
  for (const auto& t : kept) EXPECT_TRUE(t->Used);

  // The same ticket goes in again with false, showing that the mark follows the argument.
  const auto unused = TicketMerge::RemoveInvalidTicket({a}, false, kHolder);
  EXPECT_FALSE(unused[0]->Used);
}

TEST(TicketMerge, OutageEntriesMarkTicketsAndAreDroppedOnlyByTheUsedList) {
  // At 10:00 on 3 May the ends of all three entries below are still ahead, so none is passed over
  // as finished.
  ManualClockScope clock(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
  auto availableA = Ticket("A");
  auto usedB = Ticket("B");
  auto usedA = Ticket("A");
  // The list cannot be const because the call may remove entries from it in place. GONE matches no
  // ticket in either list.
  QList<API::AccidentDat> dats = {
      {"A", "2024-05-03 22:00:00"}, {"GONE", "2024-05-03 22:00:00"}, {"B", "2024-05-04 01:00:00"}};

  // The fourth argument picks the list to mark, true for the used one, and the fifth asks for
  // unmatched entries to be dropped. Here dropping is requested but has no effect, because the
  // unused list is being handled.
  TicketMerge::AccidentDatsToTickets(dats, {availableA}, {usedB, usedA}, false, true);
  EXPECT_TRUE(availableA->IsInAccident);
  EXPECT_EQ(availableA->AccidentEndDate, QDateTime(QDate(2024, 5, 3), QTime(22, 0)));
  EXPECT_FALSE(usedB->IsInAccident);  // the unused list marks only its own tickets
  EXPECT_EQ(dats.size(), 3);          // and never drops an entry

  TicketMerge::AccidentDatsToTickets(dats, {availableA}, {usedB, usedA}, true, false);
  EXPECT_TRUE(usedB->IsInAccident);
  EXPECT_TRUE(usedA->IsInAccident);
  EXPECT_EQ(dats.size(), 3);  // not removing

  TicketMerge::AccidentDatsToTickets(dats, {availableA}, {usedB, usedA}, true, true);
  // An assertion that ends the test, since the indexed reads below would run past the end of a
  // shorter list.
  ASSERT_EQ(dats.size(), 2);
  EXPECT_EQ(dats[0].reservation_no, "A");
  EXPECT_EQ(dats[1].reservation_no, "B");
}

TEST(TicketMerge, OutageEntriesForTheSameReservationLastOneMarksFirst) {
  ManualClockScope clock(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
  auto t = Ticket("A");
  // Both ends are still ahead at 10:00, so both entries mark the ticket: 20:00 is written first
  // and 23:00 then replaces it.
  QList<API::AccidentDat> dats = {{"A", "2024-05-03 23:00:00"}, {"A", "2024-05-03 20:00:00"}};
  TicketMerge::AccidentDatsToTickets(dats, {t}, {}, false, false);
  // Walked from the last entry to the first, so the first entry's end stands.
  EXPECT_EQ(t->AccidentEndDate, QDateTime(QDate(2024, 5, 3), QTime(23, 0)));
}

TEST(TicketMerge, AnOutageEntryWhoseEndHasPassedMarksNothing) {
  // The clock stands exactly at the end of A's outage, which pins the boundary: an end equal to
  // the current time already counts as passed.
  ManualClockScope clock(QDateTime(QDate(2024, 5, 3), QTime(22, 0)));
  auto ended = Ticket("A");
  auto running = Ticket("B");
  QList<API::AccidentDat> dats = {{"A", "2024-05-03 22:00:00"}, {"B", "2024-05-04 06:00:00"}};
  TicketMerge::AccidentDatsToTickets(dats, {ended, running}, {}, false, false);
  EXPECT_FALSE(ended->IsInAccident);
  EXPECT_TRUE(running->IsInAccident);
  // The outage mode's own clock, once installed, decides instead of the device's.
  TicketMerge::SetAccidentClock([] { return QDateTime(QDate(2024, 5, 4), QTime(7, 0)); });
  // Cleared by hand because the first call set it. The manual clock still reads 22:00, before B's
  // end at 06:00, so the flag stays false only if the installed clock's 07:00 is used.
  running->IsInAccident = false;
  TicketMerge::AccidentDatsToTickets(dats, {ended, running}, {}, false, false);
  // An installed clock outlasts the call, so it is taken out again to keep later tests from
  // running on it.
  TicketMerge::SetAccidentClock({});
  EXPECT_FALSE(running->IsInAccident);
  EXPECT_EQ(dats.size(), 2) << "removing ended entries is the outage mode's";
}

TEST(TicketMerge, ExternalApplicationVerdict) {
  using Code = PinoEnums::ExAppCode;
  // The flag has to match exactly: an unknown value, an empty text and " 1" with its leading space
  // all give NO_RES.
  const std::pair<const char*, Code> cases[] = {{"0", Code::INVALID},         {"1", Code::VALID_TICKET},
                                                {"2", Code::VALID_NO_TICKET}, {"9", Code::NO_RES},
                                                {"", Code::NO_RES},           {" 1", Code::NO_RES}};
  for (const auto& [flag, code] : cases) EXPECT_EQ(TicketMerge::ExAppCodeVerdict(flag), code) << flag;
}
