#pragma once
// Outage ("accident") mode. On the day of a server outage the venue staff
// give out a passcode; when it matches the one the server sent with the last
// ticket list, the tickets usable today switch into outage mode until a
// fixed end time (06:00 of the next day, or of today for an admission that
// ran past midnight): they can be entered without the server, a bar marks the
// detail and entry screens, and an audit record of the switch waits for the
// offline upload.
//
// Every rule that reads the time reads Now(): the device clock as long as it
// agrees with the server clock (within its tolerance), else the server
// clock's estimate; with no server time known, the device clock but never
// earlier than the latest time this device has trusted (kept in the state),
// so setting the clock back neither revives an ended outage nor moves
// "today" to another day.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include "core/TimeSource.h"
#include "net/APIRecords.h"

class SceneHooks;

class AccidentController : public QObject {
  Q_OBJECT
 public:
  static constexpr double BAR_HEIGHT = 40;
  // Wrong attempts wait 1 s, 2 s, 4 s ... before the next one is taken.
  static constexpr qint64 FirstWaitMs = 1000;

  static AccidentController& instance();

  // ---- The bar of the screen shown
  QPointer<QQuickItem> CurrentBar;
  double BarHeight = 0;
  bool IsInAccident() const { return BarHeight > 0; }
  bool IsDisplayed() const { return CurrentBar && CurrentBar->isVisible(); }

  // ---- Switching on
  enum class Attempt { Accepted, Refused, TooSoon };
  // The dialog's submit: refused attempts (a wrong passcode, or a right one
  // with nothing to switch on, which must look the same) make the next one
  // wait twice as long as the last.
  Attempt TryStartInAccident(const QString& passcode);
  // Milliseconds until the next attempt is taken (0: now).
  qint64 WaitMs() const;
  // Switches the eligible tickets of the stored usable list on; false when
  // the passcode differs or nothing qualifies today.
  bool StartInAccident(const QString& passcode);
  // Whether ticket qualifies at `now`, and until when (`end`).
  static bool Eligible(const Wire::ResponseTicket& ticket, const QDateTime& now, QDateTime* end);

  // ---- Checks the screens make
  // Shows or hides screen's bar (the screen named screenName) and expires
  // the mode of the current ticket when its end has passed.
  void CheckAndSetBar(SceneHooks* screen, QQuickItem* bar, const QString& screenName);
  // Per frame on the detail and entry screens: false when ticket's outage
  // has just ended (its entries are removed, the bar hidden and screen laid
  // out again; the caller redraws), true otherwise.
  bool IsDuringInAccident(Wire::ResponseTicket* ticket, SceneHooks* screen);
  // Drops every entry whose end has passed and clears its ticket's mark.
  void RemoveAccidentDat();

  // ---- Time
  QDateTime Now();
  // Whether an entry ending at `end` is still in force.
  bool InForce(const QDateTime& end) { return Now() < end; }

  // Forgets the attempts and the bar (tests, a new state).
  void Reset();

 Q_SIGNALS:
  void changed();

 private:
  void SetAccidentDat(Wire::ResponseTicket& ticket, const QDateTime& end);
  void setBar(bool shown);
  void keepMark(const QDateTime& trusted);

  int wrong_ = 0;
  qint64 nextAllowedMs_ = 0;
  // The latest trusted time and the running time it was taken at.
  QDateTime mark_;
  qint64 markRunningMs_ = 0;
  QDateTime markStored_;  // the mark as last written into the state
};
