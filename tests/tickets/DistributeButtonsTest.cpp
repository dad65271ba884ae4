// Which hand-over button a seat of the detail screen offers: the buyer's
// seats offer "hand over" or "cancel the handover" while they can still be
// used and handed; a companion's seat offers "receive" or "return"; a seat
// the holder holds himself, an entered, invalid or past seat offers none.
#include <gtest/gtest.h>

#include "tickets/PeopleFixture.h"
#include "tickets/TicketItem.h"

using namespace peoplefx;

namespace {

// What a cell offers, reduced to one value so that a table row can name it. The form's cancel
// button has no value of its own.
enum class Offer { None, Assign, Cancel, Receive, Return };

// Turns the five visibility flags into one Offer. The sum also counts assignCancelVisible, so a
// second visible button is reported even when it is the form's cancel; a cell that shows only that
// one gives None.
Offer offered(const TicketItemDistribute& c) {
  const int shown = int(c.assignVisible) + int(c.distributeCancelVisible) + int(c.receiveVisible) +
                    int(c.returnVisible) + int(c.assignCancelVisible);
  EXPECT_LE(shown, 1) << "one button at a time";
  if (c.assignVisible) return Offer::Assign;
  if (c.distributeCancelVisible) return Offer::Cancel;
  if (c.receiveVisible) return Offer::Receive;
  if (c.returnVisible) return Offer::Return;
  return Offer::None;
}

// Gives EXPECT_STREQ words to compare, so a failing row prints "assign" against "none" instead of
// bare numbers.
const char* name(Offer o) {
  switch (o) {
    case Offer::None: return "none";
    case Offer::Assign: return "assign";
    case Offer::Cancel: return "cancel";
    case Offer::Receive: return "receive";
    case Offer::Return: return "return";
  }
  // Reached only by a value outside the enumerators. With no default label in the switch, a
  // compiler can warn when an enumerator is added without a name.
  return "?";
}

class DistributeButtons : public PeopleTest {};

// The buyer's rows: his own seat and the companion seats of his reservation.
TEST_F(DistributeButtons, BuyerRowsOfferHandOverOrCancelWhileTheSeatCanBeHanded) {
  struct Case {
    const char* what;
    bool own;              // the buyer's own seat (else the companion seat R0001-2)
    QString tel;           // who holds the companion seat
    InvStatus share;       // the row's hand-over state
    // Changes the finished ticket and companion seat just before the cell sees them, so that a row
    // states only how it differs from the standard reservation.
    std::function<void(APIRecords::ResponseTicket&, APIRecords::ResponseInvitation&)> edit;
    Offer offer;
    // Compared only in rows that expect a button; beside Offer::None the value is not looked at.
    bool interactive;
  };
  auto none = [](auto&, auto&) {};
  const Case cases[] = {
      {"own seat", true, {}, InvStatus::Applicant, none, Offer::Assign, true},
      {"companion seat handed to nobody", false, {}, InvStatus::UnRegistered, none, Offer::Assign, true},
      {"handed over, not yet received", false, kFriend, InvStatus::TempRegistred, none, Offer::Cancel, true},
      {"received by the friend", false, kFriend, InvStatus::Registered, none, Offer::None, false},
      {"companion seat held by the holder's own number", false, kMe, InvStatus::UnRegistered, none, Offer::None,
       true},
      {"batch admission without handovers", false, {}, InvStatus::UnRegistered,
       [](auto& t, auto&) { t.invitation_flag = 0; }, Offer::None, true},
      {"single admission needs no handover flag", false, {}, InvStatus::UnRegistered,
       [](auto& t, auto&) {
         // Set against the row above: there the cleared invitation_flag removes the button, while
         // admission_type 1 keeps it.
         t.admission_type = 1;
         t.invitation_flag = 0;
       },
       Offer::Assign, true},
      {"companion seat entered", false, {}, InvStatus::UnRegistered, [](auto&, auto& i) { i.status = 2; },
       Offer::None, true},
      {"companion seat invalid", false, {}, InvStatus::UnRegistered, [](auto&, auto& i) { i.status = 1; },
       Offer::None, true},
      {"companion seat back from resale", false, {}, InvStatus::UnRegistered, [](auto&, auto& i) { i.status = 7; },
       Offer::Assign, true},
      {"own seat invalid", true, {}, InvStatus::Applicant, [](auto& t, auto&) { t.status = 1; }, Offer::None,
       true},
      {"own seat entered", true, {}, InvStatus::Applicant, [](auto& t, auto&) { t.status = 2; }, Offer::None,
       true},
      {"own QR seat entered still hands over", true, {}, InvStatus::Applicant,
       [](auto& t, auto&) {
         // Status 2 removes the button in the row above; with admission_link set it stays.
         t.status = 2;
         t.admission_link = QStringLiteral("1");
       },
       Offer::Assign, true},
      {"performance yesterday", false, {}, InvStatus::UnRegistered,
       [](auto& t, auto&) { t.performance_day = day(-1); }, Offer::None, true},
      {"bundle still to exchange, yesterday", false, {}, InvStatus::UnRegistered,
       [](auto& t, auto& i) {
         // A past day gives None in the row above, but on a bundle ticket bundle_status 0 keeps
         // the seat open for a handover.
         t.performance_day = day(-1);
         t.bundle = 1;
         i.bundle_status = 0;
       },
       Offer::Assign, true},
      {"bundle exchanged", false, {}, InvStatus::UnRegistered,
       [](auto& t, auto& i) {
         t.bundle = 1;
         i.bundle_status = 2;
       },
       Offer::None, true},
      {"performance called off", false, {}, InvStatus::UnRegistered,
       [](auto& t, auto&) { t.performance_status = 1; }, Offer::Assign, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Reservation();
    auto inv = Companion(QStringLiteral("R0001-2"), c.tel);
    t->invitation = {inv};
    // A fellow record exists only for a seat with a holder's number. Its status is the row's
    // InvStatus as a number, so the record and the argument passed to Set cannot disagree.
    if (!c.tel.isEmpty()) t->fellow = {Fellow(QStringLiteral("R0001-2"), c.tel, int(c.share))};
    // The ticket's invitation list holds this same seat, so an edit reaches both the stored ticket
    // and the arguments of Set. It has to run before Set, which works out the buttons.
    c.edit(*t, *inv);
    Current(t);
    TicketItemDistribute cell;
    // The buyer's own seat is no companion ticket: it goes in with a null invitation and no fellow
    // record.
    if (c.own)
      cell.Set(t, nullptr, std::nullopt, InvStatus::Applicant, 1, TicketAttach::NONE, {});
    else
      cell.Set(t, inv, t->fellow.isEmpty() ? FellowRecord{} : FellowRecord{t->fellow[0]}, c.share, 2,
               TicketAttach::NONE, {});
    EXPECT_STREQ(name(offered(cell)), name(c.offer));
    if (c.offer != Offer::None) {
      EXPECT_EQ(cell.btnInteract, c.interactive);
    }
  }
}

// The companion's rows: the seat handed to the holder by someone else.
TEST_F(DistributeButtons, CompanionRowsOfferReceiveOrReturn) {
  struct Case {
    const char* what;
    int fellowStatus;
    qint32 seatStatus;
    bool bundle;
    qint32 bundleStatus;
    Offer offer;
  } cases[] = {
      {"handed to me, not yet received", 1, 0, false, 0, Offer::Receive},
      {"received", 2, 0, false, 0, Offer::Return},
      {"received and entered", 2, 2, false, 0, Offer::None},
      {"received, bundle still to exchange", 2, 0, true, 0, Offer::Return},
      {"received, bundle not offered", 2, 0, true, 1, Offer::Return},
      {"received, bundle exchanged", 2, 0, true, 2, Offer::None},
      {"handover withdrawn", 0, 0, false, 0, Offer::None},
  };
  // The fixture signs in kMe, who bought the reservation. Making kFriend the holder turns the same
  // ticket into a companion's; SetUp puts kMe back for the next test.
  AppInfo::instance().LoginTel = kFriend;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Reservation();  // bought by kMe
    t->bundle = c.bundle ? 1 : 0;
    auto inv = Companion(QStringLiteral("R0001-2"), kFriend, c.seatStatus);
    inv->bundle_status = c.bundleStatus;
    t->invitation = {inv};
    t->fellow = {Fellow(QStringLiteral("R0001-2"), kFriend, c.fellowStatus)};
    Current(t);
    TicketItemDistribute cell;
    // The fellow status doubles as the InvStatus: 1 gives Receive, 2 gives Return, 0 gives
    // nothing. Return is lost again when the seat status is 2 or, on a bundle ticket, when
    // bundle_status is 2.
    cell.Set(t, inv, t->fellow[0], InvStatus(c.fellowStatus), 1, TicketAttach::NONE, {});
    EXPECT_STREQ(name(offered(cell)), name(c.offer));
    if (c.offer != Offer::None) {
      EXPECT_TRUE(cell.btnInteract);
    }
  }
}

// The companion form's cancel button stands in for the hand-over button
// while the form is open, and only then does its tap reach the screen.
TEST_F(DistributeButtons, FormCancelStandsInForHandOverWhileTheFormIsOpen) {
  auto t = Reservation();
  auto inv = Companion(QStringLiteral("R0001-2"));
  t->invitation = {inv};
  Current(t);
  TicketItemDistribute cell;
  QList<TicketItemDistribute::Button> pressed;
  cell.DistributeAct = [&](TicketItemDistribute*, TicketItemDistribute::Button b) { pressed << b; };
  cell.Set(t, inv, std::nullopt, InvStatus::UnRegistered, 2, TicketAttach::NONE, {});
  // This tap must be dropped, not kept for later: the check for exactly one press further down
  // would also catch a delayed one.
  cell.TapSpecifyClose();
  EXPECT_TRUE(pressed.isEmpty()) << "no cancel while the form is closed";
  cell.SetFormOpen(true);
  EXPECT_FALSE(cell.assignVisible);
  EXPECT_TRUE(cell.assignCancelVisible);
  cell.TapSpecifyClose();
  ASSERT_EQ(pressed.size(), 1);
  EXPECT_EQ(pressed[0], TicketItemDistribute::Button::AssignCancel);
  // Closing the form swaps the two buttons back without another call to Set.
  cell.SetFormOpen(false);
  EXPECT_TRUE(cell.assignVisible);
  EXPECT_FALSE(cell.assignCancelVisible);
}

}  // namespace
