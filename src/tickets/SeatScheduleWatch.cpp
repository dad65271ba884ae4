/*
 * Reveals the seats of the current ticket once their publication time has come. Check raises the
 * screen's flag and asks the clock at once; while the flag stays up, Frame compares the time on
 * each call and asks again when it has passed. Both copy the ticket number before asking, so a
 * late answer marks that ticket even if the current one has changed.
 */
#include "tickets/SeatScheduleWatch.h"

#include <QObject>

#include "core/PinoDateTime.h"
#include "core/ServerClock.h"
#include "store/AppInfo.h"

SeatScheduleWatch::SeatScheduleWatch(QObject* owner, bool& flag, std::function<void()> redraw)
    : owner_(owner), flag_(flag), redraw_(std::move(redraw)) {}

void SeatScheduleWatch::SeatShow(const QString& reservationNo) {
  auto& info = AppInfo::instance();
  if (auto stored = info.FindTicket(reservationNo)) stored->is_seat_schedule_show = true;
  if (info.CurrentTicket && info.CurrentTicket->reservation_no == reservationNo)
    info.CurrentTicket->is_seat_schedule_show = true;
}

void SeatScheduleWatch::Check(bool doRelist) {
  auto& clock = ServerClock::instance();
  const auto t = AppInfo::instance().CurrentTicket;
  if (clock.ShowingCheatTimePopup || !t) return;
  if (t->seat_partition != QLatin1String("3") || t->is_seat_schedule_show) return;
  flag_ = true;
  const QString no = t->reservation_no;
  const QDateTime schedule = t->SeatSchedule();
  // Captured by value, so a late answer can test the owner before it touches this or the screen's
  // flag.
  QPointer<QObject> owner = owner_;
  clock.TimeFairAndDo(
      [this, owner, no, schedule, doRelist] {
        if (!owner || schedule > PinoDateTime::Now()) return;
        SeatShow(no);
        flag_ = false;
        if (doRelist && redraw_) redraw_();
      },
      [this, owner, schedule] {
        if (owner && schedule <= PinoDateTime::Now()) flag_ = false;
      });
}

void SeatScheduleWatch::Frame() {
  const auto t = AppInfo::instance().CurrentTicket;
  if (!t || !flag_ || ServerClock::instance().ShowingCheatTimePopup) return;
  if (t->SeatSchedule() > PinoDateTime::Now()) return;
  // Lowered before asking, so the next frames do not ask again.
  flag_ = false;
  const QString no = t->reservation_no;
  QPointer<QObject> owner = owner_;
  ServerClock::instance().TimeFairAndDo(
      [this, owner, no] {
        if (!owner) return;
        SeatShow(no);
        if (redraw_) redraw_();
      },
      {});
}
