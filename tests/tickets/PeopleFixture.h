#pragma once
// Shared setup of the ticket-cell, people-list and detail tests: a manual
// clock on Wednesday 2026-12-23 10:00, a fresh state store of a signed-in
// holder, and builders for a reservation with companion tickets.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/APIRecords.h"
#include "store/AppInfo.h"
#include "support/ManualClock.h"

namespace peoplefx {

inline const QString kMe = QStringLiteral("09012345678");
inline const QString kFriend = QStringLiteral("08011112222");
inline const QString kOther = QStringLiteral("07033334444");
inline const QDate kToday(2026, 12, 23);

inline QString day(int offset) {
  return kToday.addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// Today's performance bought by the holder, doors open 09:00-20:00, seat "1".
inline APIRecords::TicketPtr Reservation(const QString& no = QStringLiteral("R0001"), int dayOffset = 0) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = day(dayOffset);
  t->performance_name = QStringLiteral("テッセラ ライブ");
  t->place_name = QStringLiteral("東京ドーム");
  t->open_time = QStringLiteral("17:00");
  t->start_time = QStringLiteral("18:00");
  t->admission_start_time = QStringLiteral("09:00");
  t->admission_end_time = QStringLiteral("20:00");
  t->reservation_user_tell = kMe;
  t->reservation_user_name = QStringLiteral("山田 太郎");
  t->admission_type = 2;
  t->invitation_flag = 1;
  t->seat_partition = QStringLiteral("1");
  t->seat_type_name = QStringLiteral("S席");
  t->ticket_type_name = QStringLiteral("一般");
  t->gate = QStringLiteral("東ゲート");
  t->seat_area = QStringLiteral("1階 A列");
  t->seat_no = QStringLiteral("10番");
  t->price = 12000;
  t->price_displayed_flag = 1;
  return t;
}

// A companion ticket; `tel` empty = handed to nobody.
inline APIRecords::InvitationPtr Companion(const QString& no, const QString& tel = {}, int status = 0) {
  auto inv = std::make_shared<APIRecords::ResponseInvitation>();
  inv->invitation_reservation_no = no;
  inv->invitation_user_tell = tel;
  inv->status = status;
  inv->seat_type_name = QStringLiteral("S席");
  inv->ticket_type_name = QStringLiteral("一般");
  inv->gate = QStringLiteral("東ゲート");
  inv->seat_area = QStringLiteral("1階 A列");
  inv->seat_no = QStringLiteral("11番");
  inv->price = 8800;
  return inv;
}

inline APIRecords::ResponseFellow Fellow(const QString& invNo, const QString& tel, int status,
                                         const QString& name = QStringLiteral("友人 花子")) {
  APIRecords::ResponseFellow f;
  f.fellow_user_name = name;
  f.fellow_user_tell = tel;
  f.fellow_user_status = status;
  f.invitation_reservation_no = invNo;
  f.hasInvitationUserTel = true;
  return f;
}

class PeopleTest : public testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::make_unique<QTemporaryDir>();
    AppInfo::Unload();
    AppInfo::SetDataDir(dataDir_->filePath(QStringLiteral("files")));
    sc_ = std::make_unique<ScreenController>();
    PopupStack::Install(*sc_);
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.AvailableTickets.clear();
    info.UsedTickets.clear();
    info.CurrentTicket.reset();
    info.IsDisplayedDetailHint = false;
  }
  void TearDown() override {
    sc_.reset();
    AppInfo::Unload();
    dataDir_.reset();
  }
  // Stores the ticket as the only usable one and makes it current.
  static void Current(const APIRecords::TicketPtr& t) {
    AppInfo::instance().AvailableTickets = {t};
    AppInfo::instance().CurrentTicket = t;
  }

  ManualClockScope clock_{QDateTime(kToday, QTime(10, 0))};
  std::unique_ptr<ScreenController> sc_;
  std::unique_ptr<QTemporaryDir> dataDir_;
};

}  // namespace peoplefx
