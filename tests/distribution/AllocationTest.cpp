// The allocation popup: what each step's answer does to the stored tickets
// (only a 200 corrects them; a transport failure, an unknown answer or the
// server's refusal leave them as they were, on disk too), which seat the
// request names, the companion copy it shows, and the one request per
// confirmation however fast the button is tapped.
#include <gtest/gtest.h>

#include <QFile>

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenError.h"
#include "core/ScreenInfo.h"
#include "distribution/AllocationScreen.h"
#include "store/AppInfo.h"
#include "tickets/PeopleFixture.h"

using namespace peoplefx;

namespace {

// What the stored ticket says about its handovers, in one line.
QString summary() {
  const auto& info = AppInfo::instance();
  QStringList parts;
  for (const auto& t : info.AvailableTickets) {
    parts << t->reservation_no;
    for (const auto& inv : t->invitation) parts << inv->invitation_reservation_no + QStringLiteral("=") + inv->invitation_user_tell;
    for (const auto& f : t->fellow)
      parts << QStringLiteral("%1:%2:%3").arg(f.fellow_user_tell).arg(f.fellow_user_status).arg(f.invitation_reservation_no);
    if (t->IsMyTicket) parts << QStringLiteral("mine");
  }
  return parts.join(QLatin1Char(' '));
}

struct Sent {
  AllocationType type;
  QString reservationNo;
  QString tel;
};

class Allocation : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    saved_ = AllocationScreen::SendRequest();
    AllocationScreen::SendRequest() = [this](const AllocationJob& job, std::function<void(int)> answered) {
      sent_.append({job.type, job.ReservationNo(), job.Tel()});
      answered(status_);
    };
  }
  void TearDown() override {
    AllocationScreen::SendRequest() = saved_;
    PeopleTest::TearDown();
  }

  // The buyer kMe: R0001-2 handed to nobody, R0001-3 handed to the friend and
  // not yet received; the server also lists kOther as a companion.
  APIRecords::TicketPtr buyersReservation() {
    auto t = Reservation();
    t->invitation = {Companion(QStringLiteral("R0001-2")), Companion(QStringLiteral("R0001-3"), kFriend)};
    t->fellow = {Fellow(QStringLiteral("R0001-3"), kFriend, 1),
                 Fellow(QString(), kOther, 0, QStringLiteral("同行 一郎"))};
    t->fellow[1].hasInvitationUserTel = false;
    return t;
  }
  // The friend's view of R0001: the companion ticket R0001-3 handed to them.
  APIRecords::TicketPtr friendsSeat(int fellowStatus) {
    AppInfo::instance().LoginTel = kFriend;
    auto t = Reservation();
    t->invitation = {Companion(QStringLiteral("R0001-3"), kFriend)};
    t->fellow = {Fellow(QStringLiteral("R0001-3"), kFriend, fellowStatus)};
    return t;
  }
  // Shows the popup of a step for the seat `invNo` and confirms it.
  void confirm(AllocationType type, const QString& invNo, const QString& name = {}, const QString& tel = {}) {
    const auto t = AppInfo::instance().CurrentTicket;
    APIRecords::InvitationPtr inv;
    for (const auto& i : t->invitation)
      if (i->invitation_reservation_no == invNo) inv = i;
    FellowRecord fellow;
    for (const auto& f : t->fellow)
      if (f.invitation_reservation_no == invNo) fellow = f;
    const InvStatus status = fellow ? InvStatus(fellow->fellow_user_status) : InvStatus::UnRegistered;
    auto* popup = AllocationScreen::Open(sc_->popupStack, type, name, tel, t, inv, fellow, status);
    ASSERT_NE(popup, nullptr);
    popup->Submit();
    if (type == AllocationType::RETURN) {
      // The return asks once more.
      auto* ask = qobject_cast<ScreenInfo*>(sc_->popupStack->VisiblePopup());
      ASSERT_NE(ask, nullptr);
      ask->PrimaryTapped();
    }
  }

  int status_ = 200;
  QList<Sent> sent_;
  AllocationScreen::Send saved_;
};

TEST_F(Allocation, EachStepCorrectsTheStoredTicketOnlyAfterTheServersOk) {
  struct Case {
    const char* what;
    AllocationType type;
    int fellowStatus;  // the friend's seat (RECEIVE, RETURN); -1: the buyer's reservation
    const char* invNo;
    const char* name;
    const char* tel;
    const char* after;  // summary() after a 200
  } cases[] = {
      {"cancel the handover to the friend", AllocationType::DISTRIBUTE_CANCEL, -1, "R0001-3", "", "",
       "R0001 R0001-2= R0001-3= 08011112222:0: 07033334444:0:"},
      // The friend's record still holds R0001-3: a new companion record is
      // added for R0001-2 rather than taking R0001-3 away from the friend.
      {"hand a seat to a number that already holds another", AllocationType::REGISTER, -1, "R0001-2", "友人 花子",
       "+81 80-1111-2222",
       "R0001 R0001-2=08011112222 R0001-3=08011112222 08011112222:1:R0001-3 07033334444:0: "
       "08011112222:1:R0001-2"},
      {"hand a seat to a listed companion by typed number", AllocationType::REGISTER, -1, "R0001-2", "同行 一郎",
       "070-3333-4444", "R0001 R0001-2=07033334444 R0001-3=08011112222 08011112222:1:R0001-3 07033334444:1:R0001-2"},
      {"request a seat for a listed companion", AllocationType::REQUEST, -1, "R0001-2", "同行 一郎", "07033334444",
       "R0001 R0001-2=07033334444 R0001-3=08011112222 08011112222:1:R0001-3 07033334444:1:R0001-2"},
      {"receive the seat handed to me", AllocationType::RECEIVE, 1, "R0001-3", "", "",
       "R0001 R0001-3=08011112222 08011112222:2:R0001-3 mine"},
      {"return a received seat", AllocationType::RETURN, 2, "R0001-3", "", "", ""},
  };
  const struct {
    int status;
    const char* what;
  } answers[] = {{200, "ok"}, {501, "no answer"}, {1, "unreadable answer"}, {339, "refused"}};
  for (const auto& c : cases) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(c.what) + ", " + a.what);
      AppInfo::instance().LoginTel = kMe;
      Current(c.fellowStatus < 0 ? buyersReservation() : friendsSeat(c.fellowStatus));
      AppInfo::instance().Save();
      const QString before = summary();
      status_ = a.status;
      sent_.clear();
      confirm(c.type, QString::fromUtf8(c.invNo), QString::fromUtf8(c.name), QString::fromUtf8(c.tel));
      ASSERT_EQ(sent_.size(), 1);
      EXPECT_EQ(sent_[0].reservationNo, QString::fromUtf8(c.invNo));
      const QString expected = a.status == 200 ? QString::fromUtf8(c.after) : before;
      EXPECT_EQ(summary(), expected);
      // What is on disk says the same.
      AppInfo::Unload();
      EXPECT_EQ(summary(), expected) << "after reading the data file again";
      if (a.status != 200) {
        EXPECT_NE(qobject_cast<ScreenError*>(sc_->popupStack->VisiblePopup()), nullptr)
            << "the error dialog of the status";
      }
      while (sc_->popupStack->VisiblePopup()) sc_->popupStack->DeletePopupScreenAndShowNext({}, nullptr);
    }
  }
}

TEST_F(Allocation, RequestsNameTheSeatAndSendTheNumberAsDigits) {
  struct Case {
    const char* what;
    AllocationType type;
    bool ownSeat;
    const char* reservationUserNo;
    const char* tel;
    const char* sentNo;
    const char* sentTel;
  } cases[] = {
      {"a companion seat", AllocationType::REGISTER, false, "", "+81 90-9999-0000", "R0001-2", "09099990000"},
      {"the buyer's own seat", AllocationType::REGISTER, true, "R0001-U7", "080 1111 2222", "R0001-U7",
       "08011112222"},
      {"the buyer's own seat without its number", AllocationType::REQUEST, true, "", "07033334444", "R0001001",
       "07033334444"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = buyersReservation();
    t->reservation_user_no = QString::fromUtf8(c.reservationUserNo);
    Current(t);
    sent_.clear();
    status_ = 501;
    auto inv = c.ownSeat ? nullptr : t->invitation[0];
    auto* popup = AllocationScreen::Open(sc_->popupStack, c.type, QStringLiteral("友人"), QString::fromUtf8(c.tel),
                                         t, inv, std::nullopt,
                                         c.ownSeat ? InvStatus::Applicant : InvStatus::UnRegistered);
    popup->Submit();
    ASSERT_EQ(sent_.size(), 1);
    EXPECT_EQ(sent_[0].reservationNo, QString::fromUtf8(c.sentNo));
    EXPECT_EQ(sent_[0].tel, QString::fromUtf8(c.sentTel));
    while (sc_->popupStack->VisiblePopup()) sc_->popupStack->DeletePopupScreenAndShowNext({}, nullptr);
  }
}

TEST_F(Allocation, ThePopupShowsACopyOfTheCompanionAndClosingChangesNothing) {
  auto t = buyersReservation();
  Current(t);
  AppInfo::instance().Save();
  const QString before = summary();
  // kOther's listed record has no companion ticket yet: the popup shows the
  // typed name and number in its place, on a copy.
  auto* popup = AllocationScreen::Open(sc_->popupStack, AllocationType::REGISTER, QStringLiteral("別名 さん"),
                                       QStringLiteral("+81 70-3333-4444"), t, t->invitation[0], t->fellow[1],
                                       InvStatus::UnRegistered);
  EXPECT_EQ(popup->fellowItemObj()->telText, QStringLiteral("07033334444"));
  EXPECT_EQ(popup->titleText(), LanguageContoller::Get(QStringLiteral("AllocationTitleDistribute")));
  EXPECT_EQ(t->fellow[1].fellow_user_name, QStringLiteral("同行 一郎")) << "the stored record is untouched";
  popup->CloseTapped();
  EXPECT_TRUE(sent_.isEmpty());
  EXPECT_EQ(summary(), before);
}

TEST_F(Allocation, ASecondTapBeforeTheAnswerSendsNothingMore) {
  Current(buyersReservation());
  // The answer has not come yet.
  std::function<void(int)> pending;
  AllocationScreen::SendRequest() = [&](const AllocationJob& job, std::function<void(int)> answered) {
    sent_.append({job.type, job.ReservationNo(), job.Tel()});
    pending = answered;
  };
  const auto t = AppInfo::instance().CurrentTicket;
  auto* popup = AllocationScreen::Open(sc_->popupStack, AllocationType::REGISTER, QStringLiteral("友人"),
                                       kFriend, t, t->invitation[0], std::nullopt, InvStatus::UnRegistered);
  popup->Submit();
  popup->Submit();
  popup->Submit();
  ASSERT_EQ(sent_.size(), 1);
  ASSERT_TRUE(pending);
  pending(200);
}

}  // namespace
