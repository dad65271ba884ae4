// The people list: which rows exist for buyer and companion, their indexes
// and count line, the entry screen's selection rules and enterable counts,
// the selection between single tickets and bundle parts, the order of
// handed-on and used rows, and rows that outlive a refresh.
#include <gtest/gtest.h>

#include "core/PinoColors.h"
#include "store/AppInfo.h"
#include "tickets/PeopleFixture.h"
#include "tickets/TicketPeople.h"
#include "tickets/TicketPeopleHost.h"

using namespace peoplefx;

namespace {

// The entry screen as the list sees it.
class FakeEntry : public TicketPeopleHost {
 public:
  bool bundle = false, approval = false, circles = false;
  int enabledCount = -1;
  QStringList calls;
  bool IsBundle() const override { return bundle; }
  bool IsFellowApprovalMode() const override { return approval; }
  void SetModeEntryOrBundle(bool isBundle, bool isSelected, bool isConfirm) override {
    bundle = isBundle;
    calls << QStringLiteral("mode(%1,%2,%3)").arg(isBundle).arg(isSelected).arg(isConfirm);
  }
  void SetBaseCirclesVisible(bool visible) override { circles = visible; }
  void OnEnableJob(int count) override { enabledCount = count; }
};

class People : public PeopleTest {
 protected:
  std::unique_ptr<TicketPeople> detailList() {
    auto l = std::make_unique<TicketPeople>();
    l->IsDetailScreen = true;
    l->ReList();
    return l;
  }
  std::unique_ptr<TicketPeople> entryList() {
    auto l = std::make_unique<TicketPeople>();
    l->EntryScreen = &entry;
    l->ReList();
    return l;
  }
  static QStringList rowNumbers(const TicketPeople& l) {
    QStringList out;
    for (TicketPerson* p : l.displayed())
      out << QStringLiteral("%1:%2").arg(p->ticketItem->index).arg(p->ReservationNo());
    return out;
  }
  static QList<bool> disabled(const TicketPeople& l, bool bundle = false) {
    QList<bool> out;
    for (TicketPerson* p : l.Tickets()) out << p->IsDisable(bundle);
    return out;
  }
  FakeEntry entry;
};

TEST_F(People, RowsPerPersonWithIndexesAndCount) {
  struct Case {
    const char* name;
    QString login;
    qint32 ownStatus;
    QList<int> companionStatuses;
    QStringList rows;
  } cases[] = {
      // Three companion tickets, one of them on resale: the buyer's row and two companions.
      {"buyer", kMe, 0, {0, 6, 0}, {"1:R0001", "2:R0001-1", "3:R0001-3"}},
      // The buyer's own ticket on resale: companions start at 1.
      {"own on resale", kMe, 6, {0, 0}, {"1:R0001-1", "2:R0001-2"}},
      {"own used", kMe, 2, {}, {"1:R0001"}},
      {"invalid and resold companions", kMe, 0, {1, 8}, {"1:R0001"}},
      // A companion sees exactly his own ticket.
      {"companion", kFriend, 0, {0, 0, 0}, {"1:R0001-2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Reservation();
    t->status = c.ownStatus;
    for (int i = 0; i < c.companionStatuses.size(); ++i) {
      const QString no = QStringLiteral("R0001-%1").arg(i + 1);
      t->invitation << Companion(no, i == 1 ? kFriend : QString(), c.companionStatuses[i]);
      if (i == 1) t->fellow << Fellow(no, kFriend, 2);
    }
    Current(t);
    AppInfo::instance().LoginTel = c.login;
    auto l = detailList();
    EXPECT_EQ(rowNumbers(*l), c.rows);
    EXPECT_EQ(l->SelectionText, QStringLiteral("%1枚選択中").arg(c.rows.size()));
  }
}

TEST_F(People, CompanionWithoutHisFellowRecordSeesNothing) {
  auto t = Reservation();
  t->invitation = {Companion(QStringLiteral("R0001-1"), kFriend)};
  Current(t);
  AppInfo::instance().LoginTel = kFriend;
  auto l = detailList();
  EXPECT_EQ(l->count(), 0);
  EXPECT_EQ(l->SelectionText, QStringLiteral("0枚選択中"));
}

TEST_F(People, HandedOutInvitationWithoutFellowRecordCountsAsHandedOut) {
  auto t = Reservation();
  t->admission_type = 1;
  t->invitation = {Companion(QStringLiteral("R0001-1"), kFriend), Companion(QStringLiteral("R0001-2"))};
  Current(t);
  auto l = detailList();
  ASSERT_EQ(l->count(), 3);
  TicketPerson* handed = l->Tickets()[1];
  EXPECT_EQ(handed->invStatus(), InvStatus::TempRegistred);
  EXPECT_FALSE(handed->IsActiveAssignBtn());  // it cannot be handed out a second time
  EXPECT_TRUE(l->Tickets()[2]->IsActiveAssignBtn());
  EXPECT_EQ(handed->ticketItem->shareText, QStringLiteral("分配中"));
}

TEST_F(People, EntrySelectionRules) {
  struct Case {
    const char* name;
    qint32 admissionType;
    qint32 userInfo;
    bool accident, approval, qr;
    qint32 companionStatus;  // entry part of the companion row
    InvStatus share;
    QString companionTel;
    QList<bool> disabled;  // own row, companion row
    bool companionEnteredIcon;
  } cases[] = {
      {"single: companion rows wait",
       1,
       0,
       false,
       false,
       false,
       0,
       InvStatus::UnRegistered,
       "",
       {false, true},
       false},
      {"single in outage mode",
       1,
       0,
       true,
       false,
       false,
       0,
       InvStatus::UnRegistered,
       "",
       {false, false},
       false},
      {"batch with customer data",
       2,
       1,
       false,
       false,
       false,
       0,
       InvStatus::UnRegistered,
       "",
       {false, true},
       false},
      {"batch, fellow approval",
       2,
       1,
       false,
       true,
       false,
       0,
       InvStatus::UnRegistered,
       "",
       {false, false},
       false},
      {"batch without customer data",
       2,
       0,
       false,
       false,
       false,
       0,
       InvStatus::UnRegistered,
       "",
       {false, false},
       false},
      {"entered companion", 2, 0, false, false, false, 2, InvStatus::UnRegistered, "", {false, true}, true},
      {"entered QR companion stays",
       2,
       0,
       false,
       false,
       true,
       2,
       InvStatus::UnRegistered,
       "",
       {false, false},
       false},
      {"handed over, not received",
       2,
       0,
       false,
       false,
       false,
       0,
       InvStatus::TempRegistred,
       kFriend,
       {false, true},
       false},
      {"received by another",
       2,
       0,
       false,
       false,
       false,
       0,
       InvStatus::Registered,
       kFriend,
       {false, true},
       false},
      {"received and entered",
       2,
       0,
       false,
       false,
       false,
       2,
       InvStatus::Registered,
       kFriend,
       {false, true},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Reservation();
    t->admission_type = c.admissionType;
    t->user_info_flag = c.userInfo;
    t->IsInAccident = c.accident;
    t->admission_link = c.qr ? QStringLiteral("1") : QStringLiteral("0");
    t->invitation = {Companion(QStringLiteral("R0001-1"), c.companionTel, c.companionStatus)};
    if (!c.companionTel.isEmpty())
      t->fellow = {Fellow(QStringLiteral("R0001-1"), c.companionTel, int(c.share))};
    Current(t);
    entry.approval = c.approval;
    auto l = entryList();
    ASSERT_EQ(l->Tickets().size(), 2);
    EXPECT_EQ(disabled(*l), c.disabled);
    EXPECT_EQ(l->Tickets()[1]->ticketItem->enteredIconVisible, c.companionEnteredIcon);
  }
}

TEST_F(People, OutsideAdmissionTimeEveryRowIsDisabled) {
  auto t = Reservation();
  t->admission_end_time = QStringLiteral("09:30");  // closed at 09:30, now 10:00
  t->invitation = {Companion(QStringLiteral("R0001-1"))};
  Current(t);
  auto l = entryList();
  EXPECT_EQ(disabled(*l), QList<bool>({true, true}));
}

TEST_F(People, EnterableCounts) {
  struct Case {
    const char* name;
    QString login;
    qint32 admissionType;
    bool bundle;
    QList<int> companionStatuses;  // entry parts
    QList<int> shares;             // fellow statuses, -1 none
    int count;
  } cases[] = {
      // The buyer of a single ticket counts his own ticket only.
      {"single buyer", kMe, 1, false, {0, 0}, {-1, -1}, 1},
      // Any other admission: every row not received by another person.
      {"batch buyer", kMe, 2, false, {0, 0, 0}, {-1, 1, 2}, 3},
      {"batch buyer, one entered", kMe, 2, false, {2, 0}, {-1, -1}, 2},
      // Bundle parts count on their own.
      {"batch buyer with bundles", kMe, 2, true, {0}, {-1}, 4},
      {"companion", kFriend, 1, false, {0, 0}, {-1, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Reservation();
    t->admission_type = c.admissionType;
    t->bundle = c.bundle ? 1 : 0;
    for (int i = 0; i < c.companionStatuses.size(); ++i) {
      const QString no = QStringLiteral("R0001-%1").arg(i + 1);
      const int share = c.shares[i];
      const QString tel = share < 0 ? QString() : (i == 1 ? kFriend : kOther);
      t->invitation << Companion(no, tel, c.companionStatuses[i]);
      if (share >= 0) t->fellow << Fellow(no, tel, share);
    }
    Current(t);
    AppInfo::instance().LoginTel = c.login;
    auto l = entryList();
    EXPECT_EQ(l->GetNotDisabledCount(), c.count);
    EXPECT_EQ(entry.enabledCount, c.count);  // handed to the entry screen on every rebuild
  }
}

TEST_F(People, SingleTicketInAdmissionTimeIsSelectedAtOnce) {
  auto t = Reservation();
  t->admission_type = 1;
  t->invitation = {Companion(QStringLiteral("R0001-1"))};
  Current(t);
  auto l = entryList();
  EXPECT_TRUE(l->Tickets()[0]->Selected(false));
  EXPECT_TRUE(entry.circles);
  EXPECT_EQ(l->SelectionText, QStringLiteral("1／2枚選択中"));
  EXPECT_EQ(l->Tickets()[0]->ticketItem->backgroundColor, PinoColors::Primary);
}

TEST_F(People, SelectingABundlePartSwitchesToBundleMode) {
  auto t = Reservation();
  t->bundle = 1;
  t->invitation = {Companion(QStringLiteral("R0001-1")), Companion(QStringLiteral("R0001-2"))};
  Current(t);
  auto l = entryList();
  ASSERT_EQ(l->Tickets().size(), 3);
  auto tap = [&](int row, bool bundle) {
    if (bundle)
      qobject_cast<TicketBundleSelectable*>(l->Tickets()[row]->bundleItem)->Tap();
    else
      qobject_cast<TicketItemSelectable*>(l->Tickets()[row]->ticketItem)->Tap();
  };
  tap(0, false);
  tap(1, false);
  EXPECT_EQ(l->SelectionText, QStringLiteral("2／3枚選択中"));
  EXPECT_FALSE(entry.bundle);
  tap(2, true);
  EXPECT_TRUE(entry.bundle);
  EXPECT_EQ(l->GetSelectedTickets(false).size(), 0);
  EXPECT_EQ(l->SelectionText, QStringLiteral("1／3枚選択中"));
  EXPECT_TRUE(entry.circles);
  // Back to one single ticket: bundle parts drop and entry mode returns.
  tap(0, false);
  EXPECT_FALSE(entry.bundle);
  EXPECT_EQ(l->GetSelectedTickets(true).size(), 0);
  // Deselecting the last one hides the swipe target and resets the mode.
  tap(0, false);
  EXPECT_FALSE(entry.circles);
  EXPECT_EQ(l->SelectionText, QStringLiteral("3枚選択中"));
  EXPECT_EQ(entry.calls.last(), QStringLiteral("mode(0,0,1)"));
}

TEST_F(People, QrTicketInEntryModeKeepsTheSwipeTargetHidden) {
  auto t = Reservation();
  t->admission_link = QStringLiteral("1");
  t->invitation = {Companion(QStringLiteral("R0001-1"))};
  Current(t);
  auto l = entryList();
  qobject_cast<TicketItemSelectable*>(l->Tickets()[1]->ticketItem)->Tap();
  EXPECT_EQ(l->GetSelectedTickets(false).size(), 1);
  EXPECT_FALSE(entry.circles);
}

TEST_F(People, HandedOnAndUsedRowsSortBelowOpenOnes) {
  auto t = Reservation();
  t->invitation = {Companion(QStringLiteral("R0001-1"), kFriend), Companion(QStringLiteral("R0001-2"), {}, 2),
                   Companion(QStringLiteral("R0001-3")), Companion(QStringLiteral("R0001-4"), kOther)};
  t->fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 1), Fellow(QStringLiteral("R0001-4"), kOther, 2)};
  Current(t);
  auto l = entryList();
  EXPECT_EQ(rowNumbers(*l), QStringList({"1:R0001", "4:R0001-3", "2:R0001-1", "3:R0001-2", "5:R0001-4"}));
  // Creation order stays as it was.
  EXPECT_EQ(l->Tickets()[1]->ReservationNo(), QStringLiteral("R0001-1"));
  // On the detail list the rows that can no longer be used go down.
  auto d = detailList();
  EXPECT_EQ(rowNumbers(*d), QStringList({"1:R0001", "2:R0001-1", "4:R0001-3", "3:R0001-2", "5:R0001-4"}));
  // QR tickets keep their order.
  t->admission_link = QStringLiteral("1");
  auto qr = entryList();
  EXPECT_EQ(rowNumbers(*qr).first(), QStringLiteral("1:R0001"));
  EXPECT_EQ(rowNumbers(*qr)[1], QStringLiteral("2:R0001-1"));
}

TEST_F(People, DetailHintGoesToTheFirstRowThatCanBeHandedOut) {
  auto t = Reservation();
  t->admission_type = 1;
  t->status = 2;  // the buyer has entered: his own seat offers no hand-over
  t->invitation = {Companion(QStringLiteral("R0001-1"), kFriend), Companion(QStringLiteral("R0001-2"))};
  t->fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 2)};
  Current(t);
  auto l = detailList();
  ASSERT_TRUE(l->BalloonTP);
  EXPECT_EQ(l->BalloonTP->ReservationNo(), QStringLiteral("R0001-2"));
  AppInfo::instance().IsDisplayedDetailHint = true;  // once per installation
  l->ReList();
  EXPECT_FALSE(l->BalloonTP);
}

TEST_F(People, AloneOnTheReservationTheBuyerHasNoAssignButton) {
  auto t = Reservation();
  Current(t);
  auto l = detailList();
  ASSERT_EQ(l->count(), 1);
  EXPECT_FALSE(l->Tickets()[0]->IsActiveAssignBtn());
  EXPECT_FALSE(l->BalloonTP);
}

// A refresh replaces the stored ticket lists while a row is on screen: the
// row still reads its own records, and a write-back goes to the record that
// is stored now, found by key, never into the dropped one.
TEST_F(People, RowWriteBackAfterARefreshGoesToTheStoredRecord) {
  auto t = Reservation();
  t->invitation = {Companion(QStringLiteral("R0001-1"))};
  Current(t);
  auto l = detailList();
  TicketPerson* row = l->Tickets()[1];
  QPointer<TicketPerson> guard(row);

  // The refresh: a fresh copy of the reservation replaces the old one.
  auto fresh = std::make_shared<APIRecords::ResponseTicket>(*t);
  fresh->invitation = {std::make_shared<APIRecords::ResponseInvitation>(*t->invitation[0])};
  AppInfo::instance().AvailableTickets = {fresh};
  AppInfo::instance().CurrentTicket = fresh;
  t.reset();  // nothing else holds the old record now

  EXPECT_EQ(row->ticket()->reservation_no, QStringLiteral("R0001"));  // still readable
  ASSERT_TRUE(row->StoreFellow(Fellow({}, kFriend, 1, QStringLiteral("新しい 友人"))));
  ASSERT_EQ(fresh->fellow.size(), 1);
  EXPECT_EQ(fresh->fellow[0].invitation_reservation_no, QStringLiteral("R0001-1"));
  EXPECT_TRUE(row->ticket()->fellow.isEmpty());  // the dropped record is untouched

  // The ticket leaves the stored lists altogether: nothing is written.
  AppInfo::instance().AvailableTickets.clear();
  EXPECT_FALSE(row->StoreFellow(Fellow({}, kFriend, 1)));
  // The rebuild drops the row; whoever kept a guarded pointer sees it go.
  l->ReList();
  clock_->advance(200);
  EXPECT_FALSE(guard);
}

}  // namespace
