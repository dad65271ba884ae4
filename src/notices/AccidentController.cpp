/*
 * Runs the outage mode, in which a passcode switches eligible tickets on until a fixed end.
 * TryStartInAccident spaces out the attempts and hands the passcode to StartInAccident, which
 * records an end for each eligible ticket, both on the ticket and as an entry in AppInfo.
 * CheckAndSetBar and IsDuringInAccident later test that end, and RemoveAccidentDat clears what has
 * run out. Times come from Now, which checks the device clock against the server's time or,
 * without one, against a mark kept in AppInfo.
 */
#include "notices/AccidentController.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/MarouScene.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/SceneHooks.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "core/ServerClock.h"
#include "store/AppInfo.h"

namespace {

// Compared in full whatever the first difference, so timing tells nothing.
bool SamePasscode(const QString& typed, const QString& expected) {
  const QByteArray a = typed.toUtf8(), b = expected.toUtf8();
  unsigned diff = unsigned(a.size() ^ b.size());
  for (qsizetype i = 0; i < b.size(); ++i) diff |= unsigned(uchar(b[i]) ^ uchar(i < a.size() ? a[i] : 0));
  // The lengths are part of diff: typed "12" against "1234" gives 2 ^ 4 = 6, so a correct
  // beginning does not match. With no expected passcode nothing matches, not even empty input.
  return diff == 0 && !b.isEmpty();
}

QDateTime SixOClock(const QDate& day) {
  return QDateTime(day, QTime(6, 0));
}

// The stored mark is rewritten when it moved this far; any save then keeps it.
constexpr qint64 kMarkStepMs = 60 * 1000;

}  // namespace

AccidentController& AccidentController::instance() {
  static AccidentController controller;
  return controller;
}

void AccidentController::Reset() {
  wrong_ = 0;
  nextAllowedMs_ = 0;
  // Only this object's copy is forgotten. AppInfo keeps its AccidentClockMark, and the next Now
  // without a server time reads it back, since mark_ is invalid again.
  mark_ = markStored_ = QDateTime();
  markRunningMs_ = 0;
  CurrentBar = nullptr;
  BarHeight = 0;
}

// ---------------------------------------------------------------- time

void AccidentController::keepMark(const QDateTime& trusted) {
  mark_ = trusted;
  // The mark and the running time belong together: Now adds the running time passed since then to
  // the mark.
  markRunningMs_ = TimeSource::instance().runningMs();
  // The mark in memory moves with each call, the stored text only in steps. A call 30 seconds
  // after the last rewrite returns here, one 61 seconds after it goes on. A jump backwards counts
  // the same.
  if (markStored_.isValid() && qAbs(markStored_.msecsTo(trusted)) < kMarkStepMs) return;
  markStored_ = trusted;
  AppInfo::instance().AccidentClockMark = PinoExtensions::ToServerPattern(trusted);
}

QDateTime AccidentController::Now() {
  const QDateTime device = PinoDateTime::Now();
  const qint64 running = TimeSource::instance().runningMs();
  const ServerClock& clock = ServerClock::instance();
  // The minimum value means that no server time has been received, and the mark has to serve
  // instead. Otherwise server time plus the running time since it was fetched is the measure:
  // 10:00:00 fetched at second 50 gives 10:01:00 at second 110.
  if (!PinoDateTime::IsMinValue(clock._ServerTime)) {
    // The server clock's rule: the device clock while it is fair, else the
    // server's estimate (which advances with the running time, not the wall clock).
    const QDateTime server =
        clock._ServerTime.addMSecs(running - qint64(clock.SinceStartupAtGetServerTime * 1000.0));
    // ToleranceTime is taken in minutes: 5 would give 300000 ms.
    const qint64 toleranceMs = qint64(Constants::ToleranceTime * 60.0f) * 1000;
    const QDateTime trusted = qAbs(device.msecsTo(server)) <= toleranceMs ? device : server;
    keepMark(trusted);
    return trusted;
  }
  // Reads the stored mark when none is in memory yet. It counts on from this moment, so the time
  // the application was closed is not added and the mark is only a lower bound.
  if (!mark_.isValid()) {
    const QDateTime kept =
        Etc::DateTimeParse(AppInfo::instance().AccidentClockMark, QStringLiteral("AccidentClockMark"));
    if (!PinoDateTime::IsMinValue(kept)) {
      mark_ = markStored_ = kept;
      markRunningMs_ = running;
    }
  }
  QDateTime trusted = device;
  if (mark_.isValid()) {
    // The earliest time it can be. A mark of 12:00:00 set at 5000 ms gives 12:01:00 at 65000 ms; a
    // device clock at 11:30 is then replaced by 12:01:00, while one at 12:05 is taken as it is.
    const QDateTime floor = mark_.addMSecs(running - markRunningMs_);
    if (device < floor) trusted = floor;
  }
  // The time just returned becomes the next lower bound, so on this path the clock does not run
  // backwards from call to call.
  keepMark(trusted);
  return trusted;
}

// ---------------------------------------------------------------- switching on

qint64 AccidentController::WaitMs() const {
  // Measured in running time, so setting the device clock does not change the wait.
  return std::max<qint64>(0, nextAllowedMs_ - TimeSource::instance().runningMs());
}

AccidentController::Attempt AccidentController::TryStartInAccident(const QString& passcode) {
  // An attempt made too early is turned away before the passcode is looked at, and it does not
  // lengthen the wait.
  if (WaitMs() > 0) return Attempt::TooSoon;
  // This also fails for a correct passcode when no ticket is eligible, and such an attempt counts
  // as refused too.
  if (StartInAccident(passcode)) {
    wrong_ = 0;
    nextAllowedMs_ = 0;
    return Attempt::Accepted;
  }
  // Uses the count before it is raised: the first refusal waits FirstWaitMs, the second twice
  // that, the fourth eight times. The limit of 16 stops the doubling at 65536 times, so the shift
  // cannot grow without bound.
  nextAllowedMs_ = TimeSource::instance().runningMs() + (FirstWaitMs << std::min(wrong_, 16));
  ++wrong_;
  return Attempt::Refused;
}

// Tells whether the ticket can be switched on now and until when. end must not be null, and it is
// written only when the result is true.
bool AccidentController::Eligible(const Wire::ResponseTicket& ticket, const QDateTime& now, QDateTime* end) {
  const QDate today = now.date();
  const QDateTime defaultEnd = SixOClock(today.addDays(1));
  if (!ticket.IsPerformanceTypeStandard()) {
    const QDateTime first = ticket.PerformanceStartDate();
    const QDateTime last = ticket.PerformanceEndDate();
    if (PinoDateTime::IsMinValue(first) || PinoDateTime::IsMinValue(last)) return false;
    // Both the first and the last day count as part of the period.
    if (first.date() > today || today > last.date()) return false;
    *end = defaultEnd;
    return true;
  }
  const QDateTime day = ticket.PerformanceDate();
  if (PinoDateTime::IsMinValue(day)) return false;
  if (day.date() == today) {
    *end = defaultEnd;
    return true;
  }
  if (ticket.admission_start_time.isEmpty() || today <= day.date()) return false;
  // An admission that runs past midnight, up to 06:00 of the next day.
  const QDateTime nextDay(day.date().addDays(1), QTime(0, 0));
  const QDateTime until = SixOClock(nextDay.date());
  const QDateTime admissionEnd = ticket.AdmissionEndTime();
  // For a performance on 1 May with admission until 02:00 on 2 May, a clock at 01:00 on 2 May
  // gives an end of 06:00 that same morning. Had admission ended at 23:00 on 1 May, the ticket
  // would not qualify.
  if (nextDay <= admissionEnd && admissionEnd <= until && nextDay <= now && now <= until) {
    *end = until;
    return true;
  }
  return false;
}

bool AccidentController::StartInAccident(const QString& passcode) {
  AppInfo& info = AppInfo::instance();
  if (!SamePasscode(passcode, info.AccidentPasscode) || info.AvailableTickets.isEmpty()) return false;
  // One reading serves all tickets and the log, so they agree on what today is.
  const QDateTime now = Now();
  bool any = false;
  // A copy: switching a ticket on may redraw a screen that reads the list.
  const Wire::TicketList tickets = info.AvailableTickets;
  for (const auto& t : tickets) {
    QDateTime end;
    if (!t || !Eligible(*t, now, &end)) continue;
    SetAccidentDat(*t, end);
    any = true;
  }
  // Without an eligible ticket no log is written and nothing is saved.
  if (!any) return false;
  // One log for each switch-on, however many tickets it covers. It waits in AccidentLogs until
  // API::SendAccidentLog uploads it.
  Wire::AccidentLog log;
  log.aid = info.aid;
  log.session_id = info.SessionId;
  log.tel = info.LoginTel;
  log.change_time = PinoExtensions::ToServerPattern(now);
  log.change_password = passcode;
  info.AccidentLogs.append(log);
  // A single save after the loop, for the outage entries and the log together.
  info.Save();
  return true;
}

void AccidentController::SetAccidentDat(Wire::ResponseTicket& ticket, const QDateTime& end) {
  ticket.IsInAccident = true;
  ticket.AccidentEndDate = end;
  AppInfo& info = AppInfo::instance();
  Wire::AccidentDat* entry = nullptr;
  for (auto& e : info.AccidentDats)
    if (e.reservation_no == ticket.reservation_no) entry = &e;
  if (!entry) {
    info.AccidentDats.append(Wire::AccidentDat{});
    // The pointer is taken after the append, because growing the list may move its elements.
    entry = &info.AccidentDats.last();
    entry->reservation_no = ticket.reservation_no;
  }
  entry->end_time = PinoExtensions::ToServerPattern(end);

  // From here on it is only about the screen. Ticket and entry are already set, so each early
  // return below leaves the outage in force.
  if (!ScreenController::exists()) return;
  ScreenController& sc = ScreenController::instance();
  const auto current = info.CurrentTicket;
  // Only the open ticket is on show, so switching on any other needs no new layout.
  if (!current || current->reservation_no != ticket.reservation_no) return;
  const MarouScene scene = sc.CurrentScene();
  if (scene != MarouScene::Entry && scene != MarouScene::Detail) return;
  SceneHooks* screen = sc.SceneCurrentRT() ? sc.SceneCurrentRT()->hooks() : nullptr;
  if (!screen) return;
  screen->SetupSafeAreaLayout();  // takes the bar, which now shows
  if (scene == MarouScene::Entry) screen->FellowApprovalBarHide();
  screen->ReList();
  sc.BackWithReList = true;
}

// ---------------------------------------------------------------- bar and expiry

void AccidentController::setBar(bool shown) {
  const double before = BarHeight;
  if (CurrentBar) CurrentBar->setVisible(shown);
  // Without a bar the height stays 0 even when it should show, so no room is kept for it. The
  // signal follows the height, and a call that does not alter it is silent.
  BarHeight = shown && CurrentBar ? BAR_HEIGHT : 0;
  if (before != BarHeight) Q_EMIT changed();
}

void AccidentController::CheckAndSetBar(SceneHooks* screen, QQuickItem* bar, const QString& screenName) {
  (void)screen;
  CurrentBar = bar;
  const auto t = AppInfo::instance().CurrentTicket;
  if (t && t->IsInAccident) {
    ScreenDebugLog::instance().Write(QStringLiteral("AccidendEnd: ") +
                                     PinoExtensions::ToServerPattern(t->AccidentEndDate));
    // An outage that has run out is cleared here, as soon as a screen asks for its bar.
    if (!InForce(t->AccidentEndDate)) {
      RemoveAccidentDat();
      setBar(false);
      return;
    }
    // Other screens get no bar even while the open ticket is under outage. The match is
    // case-sensitive.
    if (screenName.contains(QLatin1String("Entry")) || screenName.contains(QLatin1String("Detail"))) {
      setBar(true);
      return;
    }
  }
  setBar(false);
}

bool AccidentController::IsDuringInAccident(Wire::ResponseTicket* ticket, SceneHooks* screen) {
  // True also for no ticket and for one that was not under outage. False means that this call
  // found the outage over and cleared it, so a second call for the same ticket gives true.
  if (!ticket || !ticket->IsInAccident || InForce(ticket->AccidentEndDate)) return true;
  RemoveAccidentDat();
  // RemoveAccidentDat clears the stored record's mark; this one may be a copy.
  ticket->IsInAccident = false;
  setBar(false);
  if (screen) screen->SetupSafeAreaLayout();
  return false;
}

void AccidentController::RemoveAccidentDat() {
  AppInfo& info = AppInfo::instance();
  if (info.AccidentDats.isEmpty()) return;
  const QDateTime now = Now();
  bool removed = false;
  for (qsizetype i = info.AccidentDats.size() - 1; i >= 0; --i) {
    const Wire::AccidentDat& entry = info.AccidentDats[i];
    // An entry whose end is exactly now is removed, in line with TicketMerge, which no longer
    // marks tickets for it.
    if (now < entry.EndDate()) continue;
    // Every stored ticket of the reservation, in both lists.
    for (const Wire::TicketList* list : {&info.AvailableTickets, &info.UsedTickets})
      for (const auto& t : *list)
        if (t && t->reservation_no == entry.reservation_no) t->IsInAccident = false;
    // Comes after the tickets are cleared, because entry refers to the element removed here.
    info.AccidentDats.removeAt(i);
    removed = true;
  }
  if (removed) info.Save();
}
