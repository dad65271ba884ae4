#pragma once
// The sample tickets the tests, the review screenshot tools and the
// benchmarks build on: a reservation of the holder with its seat, companion
// seats and the friends they went to. Callers change what their case needs.

#include <memory>

#include "net/APIRecords.h"
#include "support/SampleData.h"

namespace sample {

// A standard performance `dayOffset` days from today bought by the holder,
// doors 17:00, start 18:00, admission 09:00-20:00, seat "1", companion seats
// handed out one by one.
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

// A reservation of the holder's own seat alone, in the organiser's colour.
inline APIRecords::TicketPtr SingleSeat(const QString& no, const QString& name, int dayOffset = 0) {
  auto t = Reservation(no, dayOffset);
  t->performance_name = name;
  t->admission_type = 1;
  t->invitation_flag = 0;
  t->ticket_bar_color = QStringLiteral("#3A7BD5");
  return t;
}

// A companion seat; `tel` empty = handed to nobody.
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

// The friend a companion seat `invNo` went to.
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

}  // namespace sample
