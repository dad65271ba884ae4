// Which organiser popup is due for which moment, ownership of a ticket, and
// the resale checks of the ticket screens: tables of cases over the rules.
#include <gtest/gtest.h>

#include "notices/PerformancePopupRules.h"
#include "support/SampleData.h"

namespace {

namespace R = PerformancePopupRules;
using Kind = PinoEnums::PerformancePopup;
using Timing = PinoEnums::PerformancePopupTiming;

using sample::kMe;
// Has to differ from kMe: rows that use it as the buyer ask what a ticket bought under another
// number still allows the holder of kMe.
const QString kOther = QStringLiteral("08011112222");
// Wednesday 2026-12-23 10:00.
const QDateTime kNow(QDate(2026, 12, 23), QTime(10, 0));

using sample::at;

// The last two are unreadable edges, and they differ: NoStart leaves the start empty, NoEnd writes
// a text that is no date. The due table expects the first to show at once and the second to count
// as over.
enum class Window { Open, NotYet, Over, NoStart, NoEnd };
enum class Last { Never, Yesterday2359, Today0000 };

// Builds a popup whose window runs from one day before kNow to one day after, then lets w spoil
// one edge only. With NotYet the start becomes 10:01 on the 23rd while the end stays on the 24th,
// so a BeforeTime answer can come from the start alone.
Wire::ResponsePopup popup(int timing, int count, Window w = Window::Open, bool checked = false,
                          Last last = Last::Never) {
  Wire::ResponsePopup p;
  p.id = QStringLiteral("P");
  // The record carries both codes as text, so the numbers of the tables are turned into strings
  // such as "2".
  p.timing_to_display = QString::number(timing);
  p.display_count_type = QString::number(count);
  p.schedule_display_startdatetime = at(kNow.addDays(-1));
  p.schedule_display_enddatetime = at(kNow.addDays(1));
  if (w == Window::NotYet) p.schedule_display_startdatetime = at(kNow.addSecs(60));
  if (w == Window::Over) p.schedule_display_enddatetime = at(kNow.addSecs(-60));
  if (w == Window::NoStart) p.schedule_display_startdatetime = QString();
  if (w == Window::NoEnd) p.schedule_display_enddatetime = QStringLiteral("soon");
  p.IsChecked = checked;
  if (last == Last::Yesterday2359) p.last_displayed_day = at(kNow.addDays(-1));  // stored as midnight
  // Goes through the record's own setter, so the stored day has the form the once-a-day rule reads
  // back.
  if (last == Last::Today0000) p.SetLastDisplayedDate(kNow);
  return p;
}

// Sets what the popup rules ask of a ticket besides its popups: the flag at 1 and kMe as the
// buyer. A test that needs a ticket left out changes one of the two afterwards, so the result has
// a single cause.
Wire::ResponseTicket ticketWith(QList<Wire::ResponsePopup> popups) {
  Wire::ResponseTicket t;
  t.reservation_no = QStringLiteral("R1");
  t.reservation_user_tell = kMe;
  t.popup_flag = 1;
  t.popup = std::move(popups);
  return t;
}

// One row: timing and count describe the popup, asked is the moment the question is put for, and
// want is the single kind expected.
struct DueCase {
  const char* name;
  int timing, count;
  Window window;
  bool checked;
  Last last;
  Timing asked;
  Kind want;
};

// Indexed by the numeric value of Kind, so the texts must stay in the order of those values. A
// kind added without a text here would make a failing row read past the end of the array.
const char* const kKinds[] = {"NoPopup", "BeforeTime", "TimeToShow", "AfterTime", "NotTiming", "Checked"};

}  // namespace

// Fixes the precedence as well as the single rules. A popup for the other moment answers NotTiming
// even before its window opens, and a confirmed one answers Checked even after its window closed.
// No row pairs a confirmed popup with the wrong moment, so the order between those two is not
// pinned here.
TEST(PopupDue, MomentRepetitionWindowAndConfirmationDecideTheKind) {
  // The second number is the repetition: 0 until confirmed, 1 once a day, 2 only once. A recorded
  // day matters for 1 alone: shown today gives NotTiming there, while 0 and 2 with the same record
  // still give TimeToShow.
  const DueCase cases[] = {
      // moment: 0 both, 1 list opened, 2 before entry
      {"both moments, asked at start-up", 0, 0, Window::Open, false, Last::Never, Timing::Startup, Kind::TimeToShow},
      {"both moments, asked before entry", 0, 0, Window::Open, false, Last::Never, Timing::PreEnter, Kind::TimeToShow},
      {"start-up only, asked before entry", 1, 0, Window::Open, false, Last::Never, Timing::PreEnter, Kind::NotTiming},
      {"before entry only, asked at start-up", 2, 0, Window::Open, false, Last::Never, Timing::Startup, Kind::NotTiming},
      {"before entry only, asked before entry", 2, 0, Window::Open, false, Last::Never, Timing::PreEnter, Kind::TimeToShow},
      // display window
      {"window not open yet", 0, 0, Window::NotYet, false, Last::Never, Timing::Startup, Kind::BeforeTime},
      {"window over", 0, 0, Window::Over, false, Last::Never, Timing::Startup, Kind::AfterTime},
      {"unreadable start shows at once", 0, 0, Window::NoStart, false, Last::Never, Timing::Startup, Kind::TimeToShow},
      {"unreadable end is over", 0, 0, Window::NoEnd, false, Last::Never, Timing::Startup, Kind::AfterTime},
      {"moment decides before the window", 2, 0, Window::NotYet, false, Last::Never, Timing::Startup, Kind::NotTiming},
      // repetition and what was recorded
      {"until confirm, confirmed", 0, 0, Window::Open, true, Last::Never, Timing::Startup, Kind::Checked},
      {"until confirm, closed today", 0, 0, Window::Open, false, Last::Today0000, Timing::Startup, Kind::TimeToShow},
      {"once a day, shown yesterday", 0, 1, Window::Open, false, Last::Yesterday2359, Timing::Startup, Kind::TimeToShow},
      {"once a day, shown today", 0, 1, Window::Open, false, Last::Today0000, Timing::PreEnter, Kind::NotTiming},
      {"once a day, never shown", 0, 1, Window::Open, false, Last::Never, Timing::Startup, Kind::TimeToShow},
      {"only once, shown", 0, 2, Window::Open, true, Last::Never, Timing::Startup, Kind::Checked},
      {"only once, not yet", 0, 2, Window::Open, false, Last::Today0000, Timing::Startup, Kind::TimeToShow},
      {"confirmed outranks a closed window", 0, 0, Window::Over, true, Last::Never, Timing::Startup, Kind::Checked},
  };
  for (const DueCase& c : cases) {
    const auto t = ticketWith({popup(c.timing, c.count, c.window, c.checked, c.last)});
    // Asks about index 0, the ticket's only popup. The call takes no holder number; ownership is
    // tested through WillShowPerformancePopup and IndexOfPerformancePopupWithLimit.
    const Kind got = R::DistinguishPerformancePopupScreen(t, 0, c.asked, kNow);
    EXPECT_EQ(got, c.want) << c.name << ": got " << kKinds[int(got)];
  }
}

// Once a day means a calendar day, not 24 hours. Closed at 23:59:00, the popup is still held back
// 59 seconds later at 23:59:59, and is due at 60 seconds, when the date turns to the 24th.
TEST(PopupDue, OnceADayPopupClosedAt2359IsDueAgainAtMidnightNotBefore) {
  const QDateTime lateNight(QDate(2026, 12, 23), QTime(23, 59));
  auto t = ticketWith({popup(0, 1)});
  // Moves the end to the 28th, well past both moments asked about, so the recorded day alone
  // decides.
  t.popup[0].schedule_display_enddatetime = at(kNow.addDays(5));
  t.popup[0].SetLastDisplayedDate(lateNight);
  EXPECT_EQ(R::DistinguishPerformancePopupScreen(t, 0, Timing::Startup, lateNight.addSecs(59)), Kind::NotTiming);
  EXPECT_EQ(R::DistinguishPerformancePopupScreen(t, 0, Timing::Startup, lateNight.addSecs(60)), Kind::TimeToShow);
}

TEST(PopupDue, OnlyTakingPartTicketsHaveDuePopupsAndTheLimitIsTheHighestUntilConfirm) {
  // 0: once a day, 1: until confirm, 2: until confirm, 3: only once; all before entry.
  auto t = ticketWith({popup(2, 1), popup(2, 0), popup(2, 0), popup(2, 2)});
  // The answer is the highest index among due popups that repeat until confirmed. Index 3 is due
  // as well, but it shows only once and so does not count; the result is 2, then 1 once popup 2 is
  // confirmed.
  EXPECT_EQ(R::IndexOfPerformancePopupWithLimit(t, Timing::PreEnter, kMe, kNow), 2);
  EXPECT_TRUE(R::WillShowPerformancePopup(t, Timing::PreEnter, kMe, kNow));
  EXPECT_FALSE(R::WillShowPerformancePopup(t, Timing::Startup, kMe, kNow));
  t.popup[2].IsChecked = true;
  EXPECT_EQ(R::IndexOfPerformancePopupWithLimit(t, Timing::PreEnter, kMe, kNow), 1);
  t.popup[1].IsChecked = true;
  // -1 means that no due popup demands a confirmation, not that nothing is due: 0 and 3 are still
  // unconfirmed and inside their window.
  EXPECT_EQ(R::IndexOfPerformancePopupWithLimit(t, Timing::PreEnter, kMe, kNow), -1);

  // A popup not due yet still counts for "will show" (the entry screen waits for it).
  auto later = ticketWith({popup(2, 0, Window::NotYet)});
  EXPECT_TRUE(R::WillShowPerformancePopup(later, Timing::PreEnter, kMe, kNow));
  // The two questions part here: the limit takes only popups whose window is open, so the same
  // ticket gives true above and -1 now.
  EXPECT_EQ(R::IndexOfPerformancePopupWithLimit(later, Timing::PreEnter, kMe, kNow), -1);

  // The popup itself is due at both moments, so the false below comes from the flag, and for the
  // next ticket from the buyer's number.
  auto noFlag = ticketWith({popup(0, 0)});
  noFlag.popup_flag = 0;
  EXPECT_FALSE(R::WillShowPerformancePopup(noFlag, Timing::Startup, kMe, kNow));
  auto someoneElses = ticketWith({popup(0, 0)});
  someoneElses.reservation_user_tell = kOther;
  EXPECT_FALSE(R::WillShowPerformancePopup(someoneElses, Timing::Startup, kMe, kNow));
  EXPECT_EQ(R::IndexOfPerformancePopupWithLimit(someoneElses, Timing::PreEnter, kMe, kNow), -1);
}

// Two ways to own a ticket. The buyer owns it with status 0, 2 or 7, but not with 1 or 6. Anyone
// else needs a seat under their number, a companion record with status 2, and a seat status other
// than 8, which marks it as resold.
TEST(PopupDue, TicketIsMineWhenBoughtOpenOrThroughAReceivedCompanionSeat) {
  struct Case {
    const char* name;
    QString buyer;
    int status;
    QString seatHolder;
    int seatStatus;
    int fellowStatus;
    bool mine;
  };
  const Case cases[] = {
      {"bought, open", kMe, 0, {}, 0, 0, true},
      {"bought, used", kMe, 2, {}, 0, 0, true},
      {"bought, resale unset", kMe, 7, {}, 0, 0, true},
      {"bought, in resale", kMe, 6, {}, 0, 0, false},
      {"bought, invalid", kMe, 1, {}, 0, 0, false},
      {"received seat, companion record 2", kOther, 0, kMe, 0, 2, true},
      {"handed seat not yet received", kOther, 0, kMe, 0, 1, false},
      {"received seat since resold", kOther, 0, kMe, 8, 2, false},
      {"someone else's seat", kOther, 0, QStringLiteral("07000000000"), 0, 2, false},
  };
  for (const Case& c : cases) {
    // Each row needs a new record: IsMyTicket writes its answer into the ticket, and a reused one
    // could carry the answer of the row before.
    Wire::ResponseTicket t;
    t.reservation_user_tell = c.buyer;
    t.status = c.status;
    auto inv = std::make_shared<Wire::ResponseInvitation>();
    inv->invitation_reservation_no = QStringLiteral("R1002");
    inv->invitation_user_tell = c.seatHolder;
    inv->status = c.seatStatus;
    t.invitation = {inv};
    Wire::ResponseFellow f;
    f.fellow_user_tell = c.seatHolder;
    f.fellow_user_status = c.fellowStatus;
    // The seat and the companion record share this number and the holder's telephone number in
    // each row, so the table covers matching pairs only.
    f.invitation_reservation_no = QStringLiteral("R1002");
    t.fellow = {f};
    EXPECT_EQ(R::IsMyTicket(t, kMe), c.mine) << c.name;
    // The answer is kept for the record's lifetime.
    EXPECT_EQ(t.IsMyTicket, int(c.mine ? PinoEnums::IsMyTicket::Yes : PinoEnums::IsMyTicket::No)) << c.name;
  }
}

// Three separate questions. The popup check looks at holder and statuses and takes no time. The
// period is false in each row where the popup check is, and also needs resale displayed and an
// open period. The start check passes exchanged bundles, but not a hidden resale or another
// person's ticket.
TEST(ResaleChecks, PopupPeriodAndStartFollowHolderStatusesAndTimes) {
  struct Case {
    const char* name;
    QString buyer;
    int status, bundle, bundleStatus;
    // Empty means a seat nobody holds. The rows with a used ticket (status 2) turn on it: a free
    // seat with status 0 keeps resale possible, while a used seat or an exchanged bundle on it
    // ends it.
    QString seatHolder;
    int seatStatus, seatBundleStatus;
    QString displayed;
    bool root;
    int startOffsetDays;   // resale_start_time relative to now
    int periodFrom, periodTo;  // the period in days relative to now
    bool popup, period, start;
  };
  const Case cases[] = {
      {"own open ticket, period open", kMe, 0, 0, 0, kOther, 0, 0, "1", false, -1, -1, 1, true, true, true},
      {"own resaled ticket", kMe, 8, 0, 0, kOther, 0, 0, "1", false, -1, -1, 1, true, true, true},
      {"own ticket, bundle exchanged", kMe, 0, 1, 2, kOther, 0, 0, "1", false, -1, -1, 1, false, false, true},
      {"used ticket, a companion seat with nobody", kMe, 2, 0, 0, {}, 0, 0, "1", false, -1, -1, 1, true, true, true},
      {"used, free seat's bundle exchanged", kMe, 2, 1, 0, {}, 0, 2, "1", false, -1, -1, 1, false, false, true},
      {"used, free seat used", kMe, 2, 0, 0, {}, 2, 0, "1", false, -1, -1, 1, false, false, true},
      {"someone else's ticket", kOther, 0, 0, 0, kMe, 0, 0, "1", false, -1, -1, 1, false, false, false},
      {"resale hidden", kMe, 0, 0, 0, kOther, 0, 0, "0", false, -1, -1, 1, true, false, false},
      {"resale starts tomorrow", kMe, 0, 0, 0, kOther, 0, 0, "1", false, 1, 1, 2, true, false, false},
      {"root ticket starts at once, has no period", kMe, 0, 0, 0, kOther, 0, 0, "1", true, 1, -1, 1, true, false, true},
      {"period over", kMe, 0, 0, 0, kOther, 0, 0, "1", false, -3, -3, -1, true, false, true},
  };
  for (const Case& c : cases) {
    Wire::ResponseTicket t;
    t.reservation_user_tell = c.buyer;
    t.status = c.status;
    t.bundle = c.bundle;
    t.bundle_status = c.bundleStatus;
    auto inv = std::make_shared<Wire::ResponseInvitation>();
    inv->invitation_user_tell = c.seatHolder;
    inv->status = c.seatStatus;
    inv->bundle_status = c.seatBundleStatus;
    t.invitation = {inv};
    t.resale_displayed = QString::fromLatin1(c.displayed.toLatin1());
    t.is_root = c.root;
    // For the root row this is tomorrow, yet the start check is expected to pass; the ordinary
    // ticket with the same offset is expected to fail it.
    t.resale_start_time = at(kNow.addDays(c.startOffsetDays));
    Wire::ResalePeriods p;
    p.start_time = at(kNow.addDays(c.periodFrom));
    p.end_time = at(kNow.addDays(c.periodTo));
    t.resale_popup = {p};
    EXPECT_EQ(R::ResalePopupEnablility(t, kMe), c.popup) << c.name;
    EXPECT_EQ(R::ResalePeriodEnablility(t, kMe, kNow), c.period) << c.name;
    EXPECT_EQ(R::ResaleEnablilityStart(t, kMe, kNow), c.start) << c.name;
  }
}

// A slash, question mark, hash or percent sign in the token could change the path, open a query or
// fragment, or be decoded into something else, so such a token yields no address at all rather
// than an escaped one. The number must be digits, neither part may be empty, and the domain must
// be https.
TEST(ResaleChecks, SignInAddressIsBuiltOnlyFromDigitsAndAPlainToken) {
  // Ends in a slash; the second row leaves it out and expects the same single slash before
  // loginweb.
  const QString domain = QStringLiteral("https://resale.example.jp/");
  struct Case {
    const char* name;
    QString domain, tel, token;
    const char* want;  // nullptr: nothing opens
  };
  const Case cases[] = {
      {"plain", domain, kMe, QStringLiteral("aZ09._~-"), "https://resale.example.jp/loginweb/09012345678/aZ09._~-"},
      {"domain without the closing slash", QStringLiteral("https://resale.example.jp"), kMe, QStringLiteral("t1"),
       "https://resale.example.jp/loginweb/09012345678/t1"},
      {"token with a slash", domain, kMe, QStringLiteral("a/../../admin"), nullptr},
      {"token with a query", domain, kMe, QStringLiteral("a?next=https://evil.example"), nullptr},
      {"token with a fragment", domain, kMe, QStringLiteral("a#b"), nullptr},
      {"token with a percent", domain, kMe, QStringLiteral("a%2F"), nullptr},
      {"empty token", domain, kMe, QString(), nullptr},
      {"number with a plus", domain, QStringLiteral("+819012345678"), QStringLiteral("t"), nullptr},
      {"number with a slash", domain, QStringLiteral("090/1"), QStringLiteral("t"), nullptr},
      {"empty number", domain, QString(), QStringLiteral("t"), nullptr},
      {"plain http domain", QStringLiteral("http://resale.example.jp/"), kMe, QStringLiteral("t"), nullptr},
  };
  for (const Case& c : cases) {
    const auto url = R::ResaleLoginUrl(c.domain, c.tel, c.token);
    if (!c.want) {
      EXPECT_FALSE(url.has_value()) << c.name;
      continue;
    }
    // Must come before the dereference below, since reading an empty optional is undefined. A
    // failure here ends the whole test, so later rows do not run.
    ASSERT_TRUE(url.has_value()) << c.name;
    // Compares the encoded form, so a character that got escaped on the way would show up as a
    // difference.
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromLatin1(c.want)) << c.name;
  }
}
