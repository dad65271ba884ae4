#pragma once
// Seats published at a set time (seat_partition "3"): a screen that shows the
// current ticket's seats watches for seat_schedule and, once it has come and
// the device clock is fair to the server's, marks the seats shown and redraws.
// The detail and entry screens each own one, with their own redraw.

#include <QPointer>
#include <QString>

#include <functional>

class QObject;

class SeatScheduleWatch {
 public:
  // flag is the screen's "waiting for the seat publication time"; owner ends
  // the watch's late answers when it goes.
  SeatScheduleWatch(QObject* owner, bool& flag, std::function<void()> redraw);

  // Starts the watch for the current ticket when its seats are still hidden;
  // when the time has already come (and the clock is fair) they show now,
  // redrawn with doRelist.
  void Check(bool doRelist);
  // Every frame: once the time has come, the seats show and the screen redraws.
  void Frame();

 private:
  // Sets the flag on the ticket stored now (found by its number), and on the
  // current ticket when a refresh has not re-pointed it yet.
  static void SeatShow(const QString& reservationNo);

  QPointer<QObject> owner_;
  bool& flag_;
  std::function<void()> redraw_;
};
