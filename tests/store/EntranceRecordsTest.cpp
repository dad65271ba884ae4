// The records of entries made at the gate and the lookups over the tickets.
#include <gtest/gtest.h>

#include "StoreSandbox.h"
#include "core/PinoDateTime.h"
#include "core/ScreenController.h"

namespace {

// Builds a ticket with one companion seat, numbered by adding "002" to the ticket number, so "R1"
// gives "R1002". Without userNo, reservation_user_no stays empty, which is the case where the own
// seat's key has to be derived.
Wire::TicketPtr MakeTicket(const QString& no, const QString& userNo = {}) {
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->reservation_no = no;
  t->reservation_user_no = userNo;
  auto inv = std::make_shared<Wire::ResponseInvitation>();
  inv->invitation_reservation_no = no + QStringLiteral("002");
  t->invitation.append(inv);
  return t;
}

class EntranceRecords : public ::testing::Test {
 protected:
  // AvailableTickets holds the same object as ticket_, so a test that changes ticket_ changes the
  // stored list as well. The save puts a first state on disk for tests that restart.
  void SetUp() override {
    info_ = &store_.start();
    ticket_ = MakeTicket(QStringLiteral("R1"));
    info_->AvailableTickets = {ticket_};
    info_->Save();
  }
  // The null invitation marks the applicant's own seat. Its third value is "R1", while the queue
  // files this seat under "R1001".
  AppInfo::EntrancePerson Own() { return {ticket_, nullptr, ticket_->reservation_no}; }
  AppInfo::EntrancePerson Companion() {
    return {ticket_, ticket_->invitation.first(), ticket_->invitation.first()->invitation_reservation_no};
  }
  StoreSandbox store_;
  // Tests that start the store a second time read on through the reference they get back, not
  // through this pointer.
  AppInfo* info_ = nullptr;
  Wire::TicketPtr ticket_;
};

}  // namespace

TEST_F(EntranceRecords, ItemKeysAreTheNumbersTheServerKnowsTheSeatsBy) {
  // The own seat has no number of its own here, so "001" is added to the ticket number. A
  // reservation_user_no such as "R2-9" is taken as it stands, and a companion seat uses its
  // invitation number.
  EXPECT_EQ(AppInfo::EntranceItemKey(*ticket_, nullptr), QStringLiteral("R1001"));
  EXPECT_EQ(AppInfo::EntranceItemKey(*MakeTicket(QStringLiteral("R2"), QStringLiteral("R2-9")), nullptr),
            QStringLiteral("R2-9"));
  EXPECT_EQ(AppInfo::EntranceItemKey(*ticket_, ticket_->invitation.first().get()), QStringLiteral("R1002"));
}

// Neither a companion seat nor the buyer's own seat is queued twice (the
// own seat's key is not the number on its row, so a test on that number
// would let it through again).
TEST_F(EntranceRecords, ASeatAlreadyQueuedIsNotQueuedAgainAndAnEmptySwipeDoesNotSave) {
  // The queued own seat must carry this text as its CompletionTimeOffline.
  ticket_->completion_time = QStringLiteral("2026/12/24 10:00:00");
  // The companion is passed first on purpose: the queued items must keep the order of the call,
  // R1002 before R1001.
  const QString first = info_->AddEntranceOffline({Companion(), Own()}, false, false);
  ASSERT_FALSE(first.isEmpty());
  const QByteArray saved = ReadBytes(store_.dataPath());
  // An empty id is the answer when no seat of the call was left to queue.
  EXPECT_TRUE(info_->AddEntranceOffline({Own()}, false, false).isEmpty());
  EXPECT_TRUE(info_->AddEntranceOffline({Companion()}, false, false).isEmpty());
  EXPECT_EQ(ReadBytes(store_.dataPath()), saved);  // nothing written
  ASSERT_EQ(info_->EntranceOfflineTickets.size(), 1);
  const auto& items = info_->EntranceOfflineTickets.first().tickets;
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].ReservationNo, QStringLiteral("R1002"));
  EXPECT_EQ(items[1].ReservationNo, QStringLiteral("R1001"));
  EXPECT_EQ(items[1].CompletionTimeOffline, QStringLiteral("2026/12/24 10:00:00"));
  // The bundle queue is its own.
  EXPECT_FALSE(info_->AddEntranceOffline({Own()}, true, false).isEmpty());
  // Restart: the queue, its id and mode are read back; it leaves by identity.
  AppInfo& again = store_.start();
  ASSERT_NE(again.FindOfflineEntry(first), nullptr);
  EXPECT_EQ(again.FindOfflineEntry(first)->accident_mode, -1);
  // The first removal finds the entry by its id and the second finds nothing. The bundle entry
  // queued for the same seat must survive both.
  EXPECT_TRUE(again.RemoveOfflineEntry(first));
  EXPECT_FALSE(again.RemoveOfflineEntry(first));
  EXPECT_TRUE(again.EntranceOfflineTickets.isEmpty());
  EXPECT_EQ(again.BundleOfflineTickets.size(), 1);
}

TEST_F(EntranceRecords, PendingLiveMarksAreShownButNeverWritten) {
  ticket_->invitation.first()->status = 7;
  // The 7 and the empty string equal the invitation's status and completion time before the mark,
  // which are the values the file must hold after the save.
  info_->PendingLiveEntries.append(
      {QStringLiteral("live-1"), false, {{QStringLiteral("R1"), QStringLiteral("R1002"), 7, QString(),
                                          QStringLiteral("2026/12/24 10:00:00")}}});
  // Lays the entered mark, status 2, over the 7 in memory.
  info_->KeepLocalEntries();
  EXPECT_EQ(ticket_->invitation.first()->status, 2);
  info_->Save();
  EXPECT_EQ(ticket_->invitation.first()->status, 2);  // still shown
  // Memory still shows 2 after the save, so what was written can be seen only by loading the file
  // again.
  AppInfo& again = store_.start();
  EXPECT_EQ(again.FindTicket(QStringLiteral("R1"))->invitation.first()->status, 7);
  EXPECT_TRUE(again.FindTicket(QStringLiteral("R1"))->invitation.first()->completion_time.isEmpty());
}

TEST_F(EntranceRecords, ARefreshedListGetsTheMarksOfQueuedEntriesBack) {
  info_->QueueEntranceOffline({Own()}, false, false, 0, QStringLiteral("2026/12/24 10:00:00"));
  // A newly made ticket replaces the marked one, so any mark found below must have come from the
  // queue and not from the old object.
  info_->AvailableTickets = {MakeTicket(QStringLiteral("R1"))};  // the server has not heard yet
  info_->KeepLocalEntries();
  // The queued seat was the own seat, so the mark belongs on the ticket itself and the companion's
  // status stays 0.
  EXPECT_EQ(info_->AvailableTickets.first()->status, 2);
  EXPECT_EQ(info_->AvailableTickets.first()->completion_time, QStringLiteral("2026/12/24 10:00:00"));
  EXPECT_EQ(info_->AvailableTickets.first()->invitation.first()->status, 0);
}

TEST_F(EntranceRecords, LookupsOverTheStoredTickets) {
  // Both lists now hold an "R1". The lookup is compared by pointer, since the number alone would
  // not tell which list answered.
  auto used = MakeTicket(QStringLiteral("R1"));
  used->Used = true;
  info_->UsedTickets = {used, MakeTicket(QStringLiteral("U2"))};
  EXPECT_EQ(info_->FindTicket(QStringLiteral("R1")), ticket_);  // unused list first
  EXPECT_TRUE(info_->FindTicket(QStringLiteral("U2")));
  EXPECT_FALSE(info_->FindTicket(QStringLiteral("none")));

  info_->LoginTel = QStringLiteral("090");
  ticket_->reservation_user_tell = QStringLiteral("090");
  info_->CurrentTicket = ticket_;
  EXPECT_TRUE(info_->IsApplicant());
  // CurrentTicket shares this object, so the new number takes effect without assigning the ticket
  // again.
  ticket_->reservation_user_tell = QStringLiteral("080");
  EXPECT_FALSE(info_->IsApplicant());
}

TEST_F(EntranceRecords, CustomerDataAreDueAgainSixMonthsAfterTheyWereRecorded) {
  EXPECT_TRUE(PinoDateTime::IsMinValue(info_->CustomerDatUpdateDate()));
  // Six calendar months are added, not a number of days: 31 January becomes 31 July at the same
  // time of day.
  info_->CustomerDatRecorded = QStringLiteral("2024-01-31 10:00:00");
  EXPECT_EQ(info_->CustomerDatUpdateDate().toString("yyyy-MM-dd HH:mm:ss"), QStringLiteral("2024-07-31 10:00:00"));
  // The controller is not handed to info_, so CustomerDatUpdateDate has to find its flag by
  // itself. Seven days after 31 January is 7 February.
  ScreenController sc;
  sc.useCustomerDatUpdateInterval7Days = true;
  EXPECT_EQ(info_->CustomerDatUpdateDate().toString("yyyy-MM-dd HH:mm:ss"), QStringLiteral("2024-02-07 10:00:00"));
}

TEST_F(EntranceRecords, QueuesOfConfirmationsErrorLogAndCompletionImages) {
  info_->AddPopupConfirmOfflineDats(QStringLiteral("s"), QStringLiteral("R1"), QStringLiteral("P1"));
  info_->SaveErrorLogOffline(QStringLiteral("first"));
  info_->SaveErrorLogOffline(QString());  // changes nothing
  info_->AddCompletionImgDat({QStringLiteral("a.png"), QString(), 3});
  info_->AddCompletionImgDat({QStringLiteral("b.png"), QString(), 3});
  const QByteArray saved = ReadBytes(store_.dataPath());
  // With two entries the valid indexes are 0 and 1, so these calls sit just outside either end and
  // must leave the file as it was.
  info_->RemoveAtCompletionImgDat(-1);
  info_->RemoveAtCompletionImgDat(2);
  EXPECT_EQ(ReadBytes(store_.dataPath()), saved);
  // The status given here is 0 although a.png was added with 3. The entry must go all the same,
  // leaving b.png alone in the list.
  info_->RemoveCompletionImgDat({QStringLiteral("a.png"), QString(), 0});
  AppInfo& again = store_.start();
  ASSERT_EQ(again.PopupConfirmOfflineDats.size(), 1);
  EXPECT_EQ(again.PopupConfirmOfflineDats.first().popup_id, QStringLiteral("P1"));
  EXPECT_EQ(again.ErrorLogOffline, QStringLiteral("first"));
  ASSERT_EQ(again.CompletionImgDats.size(), 1);
  EXPECT_EQ(again.CompletionImgDats.first().fileName, QStringLiteral("b.png"));
  EXPECT_EQ(again.CompletionImgDats.first().status, 0);  // WAIT
}
