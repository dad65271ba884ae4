/*
 * Lists the holder's performances, available or used depending on IsUsed, with news and start-up
 * popups on the available side. An update sends the offline queue, then fetches news (not for the
 * used list), then tickets, and rebuilds from the stored data. SetList sorts the tickets into four
 * waiting lists and turns the first page into cells; scrolling takes the rest one by one. Work is
 * spread over frames so the view can lay out in between, and listing_ rises with each clearing so
 * that steps delayed from an older listing stop. The static flags outlive a screen and mark what
 * has already happened since the start.
 */
#include "tickets/ScreenTop.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "platform/AppLifecycle.h"
#include "tickets/NoTicketMessage.h"
#include "tickets/TopCalls.h"
#include "ui/Balloons.h"

using Ticket = APIRecords::ResponseTicket;
using TicketPtr = APIRecords::TicketPtr;
using TicketList = Wire::TicketList;

namespace {

constexpr int kOk = int(PinoEnums::APIStatus::Valid);
constexpr int kNoResponse = int(PinoEnums::APIStatus::NoResponse);

// Stands for "no date": CurrentDate takes it so that the next standard ticket cannot match the day
// of an earlier group.
QDateTime minDate() {
  return PinoDateTime::MinValue();
}

int cmp(const QDateTime& a, const QDateTime& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// The static flags belong to the running application, not to one screen: a Top built again later
// finds them already used up.
bool ScreenTop::AppAtStart = true;
bool ScreenTop::AtStartPerfommancePopup = true;
bool ScreenTop::AtStartNewsPopup = true;
// Set when tickets or news have answered; each answer looks at the other's flag before it takes
// the loading screen away.
bool ScreenTop::ticketResponsedAtStart = false;
bool ScreenTop::newsResponsedAtStart = false;
// Raised again by each Reload, so resale popups are looked at once more after it.
bool ScreenTop::AtReloadPopup = true;
// Tells the first Show that a login came just before. Show clears it; ResetStaticVar leaves it
// alone.
bool ScreenTop::IsPrevLogin = false;

void ScreenTop::ResetStaticVar() {
  AppAtStart = AtStartPerfommancePopup = AtStartNewsPopup = AtReloadPopup = true;
  ticketResponsedAtStart = newsResponsedAtStart = false;
}

ScreenTop::ScreenTop(QQuickItem* parent) : MarouScreen(parent), model_(this) {
  CurrentDate = minDate();
}

ScreenTop::~ScreenTop() {
  // Has to happen here in the body, while the model and its cells still exist, as it also resets
  // the room reserved in the cells.
  clearBalloons();
}

void ScreenTop::componentComplete() {
  MarouScreen::componentComplete();
  // One frame later the list view can have its height, from which the page size is worked out.
  afterFrames(1, [this] { tryStart(); });
}

void ScreenTop::itemChange(ItemChange change, const ItemChangeData& data) {
  MarouScreen::itemChange(change, data);
  // Hiding, and showing before completion, are ignored; componentComplete queues the start for the
  // latter.
  if (change != ItemVisibleHasChanged || !data.boolValue || !isComponentComplete()) return;
  if (!screenStarted_)
    afterFrames(1, [this] { tryStart(); });
  else
    Show();
}

void ScreenTop::tryStart() {
  // Both completion and a visibility change can queue this call; the second finds the screen
  // started. A screen hidden again meanwhile waits for its next showing.
  if (screenStarted_ || !isVisible()) return;
  StartScreen(listView ? listView->height() : height());
}

// ------------------------------------------------------------------ lifecycle

int ScreenTop::GetPageCellLMaxLength(double viewportHeight) const {
  double h = 0;
  // The used list has no news area, so its whole height below the header goes to cells.
  if (!IsUsed) h = TopCalls::StoredNews().isEmpty() ? NewsAllowanceNoNews : NewsAllowanceWithNews;
  // Rounded up, so a partly visible cell counts: 3.2 cells of room give 4.
  return int(std::ceil((viewportHeight - HeaderAllowance - h) / PageDivisor));
}

void ScreenTop::StartScreen(double viewportHeight) {
  if (screenStarted_) return;
  screenStarted_ = true;
  Start();
  // Must be known before Show, which may build the list at once and stops filling at this number.
  PageCellMaxNum = GetPageCellLMaxLength(viewportHeight);
  Show();
}

void ScreenTop::Show() {
  MarouScreen::Show();
  if (AppAtStart) {
    // Cleared first, so that later showings, of this or another instance, take the short way
    // below.
    AppAtStart = false;
    TopCalls::ShowMessageAppLinksPermission();
    if (!ScreenController::instance().ScreenCapture) {
      TopCalls::DebugLog(QStringLiteral("-- AddCaptureNotification"));
      TopCalls::StartRecordingDetection();
    }
    if (IsPrevLogin) {
      TopCalls::DebugLog(QStringLiteral("auth-top"));
      IsPrevLogin = false;
      // After a login the update starts right away; on a plain start it waits until the interval
      // check calls back.
      TopCalls::IntervalCheckOnAppStart(true, {});
      UpdateData(false);
    } else {
      TopCalls::ShowPendingKeyFileLog();
      TopCalls::DebugLog(QStringLiteral("start-top"));
      QPointer<ScreenTop> self(this);
      TopCalls::IntervalCheckOnAppStart(false, [self] {
        if (self) self->UpdateData(false);
      });
    }
    return;
  }
  TopCalls::DebugLog(QStringLiteral("2nd-top"));
  // This showing requests no tickets, so the flag is set by hand; otherwise a news answer would
  // wait for them before hiding the loading screen.
  ticketResponsedAtStart = true;
  showStored();
}

// Builds from stored data without a request, for later showings and for being offline.
void ScreenTop::showStored() {
  if (!IsUsed) ShowNews();
  RebuildPerformances();
}

void ScreenTop::Reload(bool loadAvailable) {
  // A reload during another one is dropped. The flag falls on each outcome: no response, tickets
  // received or tickets failed.
  if (doingUpdate) return;
  doingUpdate = true;
  AtReloadPopup = true;
  UpdateData(loadAvailable);
}

void ScreenTop::UpdateData(bool loadAvailable) {
  TopCalls::ShowLoadingScreen();
  TopCalls::LogOfflineQueueSummary();
  QPointer<ScreenTop> self(this);
  // The offline queue goes out first. Of its results, just a missing response ends the update
  // here; other statuses let the requests go on.
  TopCalls::OfflineProcess([self, loadAvailable](int status) {
    if (!self) return;
    if (status == kNoResponse) {
      // Offline: keep showing what is stored.
      self->doingUpdate = false;
      TopCalls::HideLoadingScreen();
      TopCalls::ShowErrorScreen(kNoResponse, false, {});
      self->showStored();
      self->CheckPerformancePopupAtStatup();
      return;
    }
    if (self->IsUsed) {
      self->GetTicketData(loadAvailable);
      return;
    }
    // Tickets follow in the news callback, so the two answers cannot cross. Passing false loses
    // nothing: IsUsed is false here, so the available list is fetched either way.
    self->GetNews([self] {
      if (self) self->GetTicketData(false);
    });
  });
}

void ScreenTop::GetTicketData(bool loadAvailable) {
  TopCalls::ShowLoadingScreen();
  QPointer<ScreenTop> self(this);
  // True for the used screen unless the caller wants the available list: IsUsed with loadAvailable
  // false gives true, every other combination false.
  const bool used = IsUsed && !loadAvailable;
  TopCalls::GetTicketData(used, [self](int status) {
    if (!self) return;
    if (status == kOk) {
      // Set for a Reload but not for the first load, since doingUpdate is raised in Reload alone.
      if (self->doingUpdate) ScreenController::instance().BackWithReList = true;
      self->doingUpdate = false;
      // Comes before the loading screen is dealt with, so that a news answer still to come can
      // hide it.
      ticketResponsedAtStart = true;
      // The used list never asks for news, so it does not wait for them.
      if (newsResponsedAtStart || self->IsUsed) TopCalls::HideLoadingScreen();
      TopCalls::DownloadAllCompletionImages();
      self->RebuildPerformances();
    } else {
      self->doingUpdate = false;
      // After a failure, cells or the message already shown stay untouched; an empty list is
      // filled from stored data.
      if (!self->showsCellsOrMessage()) {
        self->RebuildPerformances();
      }
      TopCalls::HideLoadingScreen();
      // The flag is handed to the error screen as its callback rather than set here.
      TopCalls::ShowErrorScreen(status, false, [] { ticketResponsedAtStart = true; });
    }
    // Runs after success and failure alike, as the popups work on stored tickets.
    self->CheckPerformancePopupAtStatup();
  });
}

// Picks what to fetch from two flags: the available list when it was not loaded before, both lists
// when it was and a scene change asks for it, otherwise the used list alone.
void ScreenTop::UpdateTicketDat() {
  auto& sc = ScreenController::instance();
  QPointer<ScreenTop> self(this);
  auto rebuildOrError = [self](int status) {
    if (status == kOk) {
      // The flag belongs to the controller and is cleared even if this screen has gone; just the
      // rebuild needs the screen.
      ScreenController::instance().AvailableTicketLoaded = false;
      if (self) {
        self->RebuildPerformances();
      }
    } else {
      TopCalls::ShowErrorScreen(status, false, {});
    }
  };
  if (!sc.AvailableTicketLoaded) {
    sc.UpdateData(false, rebuildOrError);
  } else if (sc.ChangeSceneAndUpdateTicketDat) {
    // The status of the first fetch is kept and decides whether to rebuild; that of the second is
    // ignored. The error appears after the second fetch, once the loading screen is hidden.
    sc.UpdateData(false, [self](int kept) {
      TopCalls::ShowLoadingScreen();
      TopCalls::GetTicketData(true, [self, kept](int) {
        TopCalls::HideLoadingScreen();
        if (kept != kOk) {
          TopCalls::ShowErrorScreen(kept, false, {});
          return;
        }
        ScreenController::instance().AvailableTicketLoaded = false;
        if (self) {
          self->RebuildPerformances();
        }
      });
    });
  } else {
    sc.UpdateData(true, rebuildOrError);
    sc.AvailableTicketLoaded = false;
  }
}

void ScreenTop::OnApplicationPause(bool paused) {
  // Only the scene on screen reacts, so a return reloads once.
  const MarouScene mine = IsUsed ? MarouScene::Used : MarouScene::Top;
  if (ScreenController::instance().CurrentScene() != mine) return;
  QPointer<ScreenTop> self(this);
  ScreenController::instance().ResumeReload(paused, [self] {
    if (self) self->Reload(true);
  });
}

// -------------------------------------------------------------------- listing

void ScreenTop::ShowPerformances() {
  // Taken once per listing, so its cells are all judged against the same day and login number,
  // even if midnight passes while it is built.
  ctx_ = CellContext::Current();
  if (IsUsed) {
    const TicketList& used = TopCalls::UsedTickets();
    // An empty used list stays blank; the message cell below belongs to the available list.
    if (used.isEmpty()) return;
    // Order 1 puts the latest day first, order 0 further down the earliest.
    SetList(TicketList(used), 1);
    Relayout();
    return;
  }
  const TicketList& available = TopCalls::AvailableTickets();
  if (available.isEmpty()) {
    titleVisible_ = false;
    model_.appendMessage(new NoTicketMessage);
    Q_EMIT listChanged();
    // The verdict on a deep link is due even with no tickets; with tickets SetList gives it.
    if (ScreenController::instance().UnivLinksDoJudge) ShowExAppError();
    return;
  }
  SetList(available, 0);
  const quint64 listing = listing_;
  // Two frames, because Relayout forces the layout in the first: by the second, cells can have
  // delegates for the balloons to attach to.
  afterFrames(2, [this, listing] {
    if (listing == listing_) SetBalloonHint();
  });
  Relayout();
}

void ScreenTop::SetList(const TicketList& list, int sortOrder) {
  if (!IsUsed) titleVisible_ = true;
  TicketsExAppToday.clear();
  TicketsExAppFuture.clear();
  TicketsToday.clear();
  TicketsNotToday.clear();

  // A period ticket is placed by its first day. This changes the stored ticket itself and must
  // precede the sort keys, which read performance_day.
  for (const TicketPtr& t : list)
    if (t && !t->IsPerformanceTypeStandard()) t->performance_day = t->performance_start_day;

  // Each ticket's day is read once here, for the split and the sort alike.
  dates_.checkZone();
  std::vector<SortKey> exToday, exFuture, today, notToday;
  if (IsUsed) {
    // Used tickets form one group without regard to today.
    notToday.reserve(size_t(list.size()));
    for (const TicketPtr& t : list)
      if (t) notToday.emplace_back(t, dates_);
  } else {
    const QString& code = ScreenController::instance().UnivLinksExAppCode;
    for (const TicketPtr& t : list) {
      if (!t) continue;
      SortKey key(t, dates_);
      // With no code from a link nothing counts as belonging to the other app, even tickets whose
      // own code is empty.
      const bool exApp = !code.isEmpty() && t->external_app_cd == code;
      // A standard ticket plays today on its day alone, a period ticket from first to last day
      // inclusive: 3 to 7 May counts on 5 May. The end date is not read for a run still to begin.
      const bool playsToday = key.standard ? key.day == ctx_.today
                                           : key.day <= ctx_.today && ctx_.today <= key.endDate();
      (exApp ? (playsToday ? exToday : exFuture) : (playsToday ? today : notToday)).push_back(std::move(key));
    }
  }
  sortTickets(exToday, sortOrder, TicketsExAppToday);
  sortTickets(exFuture, sortOrder, TicketsExAppFuture);
  sortTickets(today, sortOrder, TicketsToday);
  sortTickets(notToday, sortOrder, TicketsNotToday);

  // Counted before cells are made, because CreatePerformanceItems takes the tickets out of these
  // lists.
  const qsizetype exTodayCount = TicketsExAppToday.size(), exFutureCount = TicketsExAppFuture.size();
  PerformanceItem* exCell = nullptr;
  if (!TicketsExAppToday.isEmpty()) exCell = CreatePerformanceItems(TicketsExAppToday);
  // From here on a group is started while the page has room; what does not fit stays in its list
  // for scrolling.
  if (DisplayedCellCount < PageCellMaxNum && !TicketsExAppFuture.isEmpty()) {
    PerformanceItem* c = CreatePerformanceItems(TicketsExAppFuture);
    if (exTodayCount == 0) exCell = c;
  }
  if (DisplayedCellCount < PageCellMaxNum) {
    // Without this, a ticket on the same day as the last one of the linked app would be put inside
    // that app's cell.
    CurrentDate = minDate();
    if (!TicketsToday.isEmpty()) CreatePerformanceItems(TicketsToday);
  }
  if (DisplayedCellCount < PageCellMaxNum && !TicketsNotToday.isEmpty())
    CreatePerformanceItems(TicketsNotToday);
  Q_EMIT listChanged();

  if (!IsUsed && ScreenController::instance().UnivLinksDoJudge) {
    ShowExAppError();
    // A link opens its ticket by itself when exactly one matches; with several the holder chooses
    // from the list.
    if (exTodayCount + exFutureCount == 1 && exCell) ClickWhenSceneSettled(exCell);
  }
}

void ScreenTop::ClickWhenSceneSettled(PerformanceItem* cell) {
  // The rebuilt Top may still be sliding in when the list arrives; a tap
  // during a scene change opens nothing, so this one waits for the slide.
  if (!ScreenController::SceneChanging) {
    cell->Click();
    return;
  }
  // A rebuild during the slide may delete the cell, and the tap is then dropped.
  QPointer<PerformanceItem> guard(cell);
  // Shared with the handler so that it can disconnect itself; the connection is known only after
  // the handler has been built.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection =
      connect(&ScreenController::instance(), &ScreenController::sceneChanged, this, [guard, connection] {
        // A signal sent while the change still runs is passed over; the handler stays connected
        // for the next.
        if (ScreenController::SceneChanging) return;
        QObject::disconnect(*connection);
        if (guard) guard->Click();
      });
}

namespace {

// Compares instead of subtracting, since the difference of two such keys may not fit an int.
int cmpKey(qint64 a, qint64 b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// A date-time as a plain number of the wall clock: comparing these is the
// comparison of the dates without a time-zone lookup per comparison.
qint64 ScreenTop::SortKey::wallClock(const QDateTime& t) {
  // Whole days in milliseconds plus the time of day. 23:59:59.999 adds 86,399,999, one less than
  // the next midnight, so days cannot overlap.
  return t.date().toJulianDay() * 86'400'000 + t.time().msecsSinceStartOfDay();
}

void ScreenTop::LocalDates::checkZone() {
  // Cached dates are local times and would be wrong after a change of time zone, so the cache is
  // emptied then.
  const QByteArray zone = QTimeZone::systemTimeZoneId();
  if (zone == zone_) return;
  zone_ = zone;
  read_.clear();
}

QDateTime ScreenTop::LocalDates::day(const Ticket& t) {
  // Tickets with the same day text share one reading.
  auto it = read_.constFind(t.performance_day);
  if (it == read_.constEnd()) it = read_.insert(t.performance_day, t.PerformanceDate());
  return *it;
}

QDateTime ScreenTop::LocalDates::endDay(const Ticket& t) {
  // Shares the table of day() under the bare day text, so the same text must mean the same date as
  // first day and as last.
  auto it = read_.constFind(t.performance_end_day);
  if (it == read_.constEnd()) it = read_.insert(t.performance_end_day, t.PerformanceEndDate());
  return *it;
}

// Keyed by the day text and the start time as they stand; a NUL cannot occur
// in either, so the joined key is unambiguous.
QDateTime ScreenTop::LocalDates::startTime(const Ticket& t) {
  const QString key = t.performance_day + QChar(0) + t.start_time;
  auto it = read_.constFind(key);
  if (it == read_.constEnd()) it = read_.insert(key, TopCalls::ParseStartTime(t));
  return *it;
}

// The key keeps a pointer to the cache, which must outlive it.
ScreenTop::SortKey::SortKey(TicketPtr t, LocalDates& localDates) : ticket(std::move(t)), dates(&localDates) {
  standard = ticket->IsPerformanceTypeStandard();
  // The first day is needed for every comparison and is read at once.
  day = dates->day(*ticket);
  dayKey = wallClock(day);
}

// Reading a date as local time costs a time-zone lookup, so the end of a run
// and the start time of a performance are read only when a comparison or the
// today test needs them, once per ticket.
const QDateTime& ScreenTop::SortKey::endDate() const {
  if (!endRead) {
    end = dates->endDay(*ticket);
    endKey = wallClock(end);
    endRead = true;
  }
  return end;
}

qint64 ScreenTop::SortKey::endWallClock() const {
  // Called for its effect: it fills endKey on first use.
  endDate();
  return endKey;
}

bool ScreenTop::SortKey::startKnown() const {
  if (!startRead) {
    // Set before the text is looked at, so a ticket without a start time is not examined again.
    startRead = true;
    if (!ticket->start_time.isEmpty()) {
      const QDateTime start = dates->startTime(*ticket);
      // A start time that cannot be read yields the minimum date and is treated like a missing
      // one.
      startOk = !PinoDateTime::IsMinValue(start);
      startKey = wallClock(start);
    }
  }
  return startOk;
}

// SortByDate on keys.
int ScreenTop::SortKey::compare(const SortKey& a, const SortKey& b, int d) {
  // Order 0 keeps the ascending result, others turn it round. For 3 May against 5 May, byDate is
  // -1: order 0 puts 3 May first, order 1 makes it 1 and puts 5 May first.
  const int dir = d == 0 ? 1 : -1;
  if (a.standard || b.standard) {
    const int byDate = cmpKey(a.dayKey, b.dayKey);
    // Once a standard ticket is involved, different days decide. On the same day the start time
    // counts between two standard tickets; against a period ticket it is a tie.
    if (byDate != 0 || !(a.standard && b.standard)) return dir * byDate;
    // One unknown start time makes the pair equal, and the stable sort keeps their incoming order.
    if (!a.startKnown() || !b.startKnown()) return 0;
    return dir * cmpKey(a.startKey, b.startKey);
  }
  const int byStart = cmpKey(a.dayKey, b.dayKey);
  // Two runs with the same first day go by their last day, which is read in this case alone.
  return dir * (byStart != 0 ? byStart : cmpKey(a.endWallClock(), b.endWallClock()));
}

// The comparison is not a strict ordering (a period ticket ties with every
// standard ticket of its day while those order by start time), which std::sort
// must not be given; a stable merge sort copes with it.
void ScreenTop::sortTickets(std::vector<SortKey>& keys, int sortOrder, TicketList& out) {
  // Sorts pointers, so the keys with their ticket and dates are not moved, and what a comparison
  // reads stays cached in the key. The vector of keys must not change meanwhile.
  std::vector<const SortKey*> order;
  order.reserve(keys.size());
  for (const SortKey& k : keys) order.push_back(&k);
  if (order.size() > 1)
    std::stable_sort(order.begin(), order.end(), [sortOrder](const SortKey* a, const SortKey* b) {
      return SortKey::compare(*a, *b, sortOrder) < 0;
    });
  out.reserve(qsizetype(order.size()));
  for (const SortKey* k : order) out.append(k->ticket);
}

// Applies the rules of SortKey::compare to the tickets directly, reading dates anew on each call.
// A change to one has to be made in the other too.
int ScreenTop::SortByDate(const Ticket& a, const Ticket& b, int d) {
  const int dir = d == 0 ? 1 : -1;
  const bool aStd = a.IsPerformanceTypeStandard(), bStd = b.IsPerformanceTypeStandard();
  if (aStd || bStd) {
    const int byDate = cmp(a.PerformanceDate(), b.PerformanceDate());
    if (byDate != 0 || !(aStd && bStd)) return dir * byDate;
    if (a.start_time.isEmpty() || b.start_time.isEmpty()) return 0;
    const QDateTime sa = TopCalls::ParseStartTime(a), sb = TopCalls::ParseStartTime(b);
    if (sa == minDate() || sb == minDate()) return 0;
    return dir * cmp(sa, sb);
  }
  const int byStart = cmp(a.PerformanceDate(), b.PerformanceDate());
  if (byStart != 0) return dir * byStart;
  return dir * cmp(a.PerformanceEndDate(), b.PerformanceEndDate());
}

// Takes tickets from the front until the page is full. With 3 cells shown, a limit of 5 and 4
// tickets waiting, it takes 2 and leaves 2. The limit is tested after a ticket is taken, so
// callers test it beforehand. The result is null when the last ticket taken was skipped.
PerformanceItem* ScreenTop::CreatePerformanceItems(TicketList& list) {
  PerformanceItem* last = nullptr;
  while (!list.isEmpty()) {
    last = CreatePerformanceItem(list.takeFirst());
    // Counts tickets taken, inner cells and skipped tickets included, not rows of the list.
    ++DisplayedCellCount;
    if (DisplayedCellCount >= PageCellMaxNum) break;
  }
  return last;
}

PerformanceItem* ScreenTop::newOuterCell(const TicketPtr& ticket) {
  auto* cell = new PerformanceItem(true, ctx_);
  cell->Set(ticket);
  // The caller must go on with the cell appendCell returns, because a rebuild may take over rows
  // of the last listing.
  return model_.appendCell(cell);
}

PerformanceItem* ScreenTop::CreatePerformanceItem(const TicketPtr& ticket) {
  if (!ticket) return nullptr;
  const Ticket& t = *ticket;
  if (t.IsPerformanceTypeStandard()) {
    // A standard ticket is grouped by its day, so without one it has no place and is skipped with
    // a log entry.
    if (t.performance_day.isEmpty()) {
      Log(QStringLiteral("TICKET ") + t.reservation_no + QStringLiteral(" was skipped. no perfomamce day."));
      return nullptr;
    }
    const QDateTime day = t.PerformanceDate();
    const QDateTime today = ctx_.today;
    // Admission that ran past midnight into today starts a group of its own.
    const bool lateAdmission = !t.admission_end_time.isEmpty() && day < today &&
                               t.AdmissionEndTime().date().day() != day.date().day() &&
                               !(day.addDays(1) > today);
    // Otherwise the ticket joins the open cell of its day. Late admission by example: day 1 May,
    // admission ending 2 May at 01:00, today 2 May. The day is past, the end falls on another day
    // of the month, and 1 May plus one day is not after today, so it gets its own cell.
    if (!CurrentDParent || day != CurrentDate || lateAdmission) {
      PerformanceItem* cell = newOuterCell(ticket);
      CurrentDParent = cell;
      CurrentDate = day;
      return cell;
    }
    auto* cell = new PerformanceItem(false, ctx_);
    cell->Set(ticket);
    return CurrentDParent->AddInner(cell);
  }
  // Runs are grouped by performance and detail, not by day, so their cell may lie further up the
  // list and is searched for. A group whose cell is gone does not match.
  for (const PeriodTicket& group : PeriodTickets) {
    if (group.performance_id == t.performance_id && group.performance_detail_id == t.performance_detail_id &&
        group.parentItem) {
      auto* cell = new PerformanceItem(false, ctx_);
      cell->Set(ticket);
      return group.parentItem->AddInner(cell);
    }
  }
  PerformanceItem* cell = newOuterCell(ticket);
  PeriodTickets.append({t.performance_id, t.performance_detail_id, cell});
  return cell;
}

bool ScreenTop::pendingEmpty() const {
  return TicketsExAppToday.isEmpty() && TicketsExAppFuture.isEmpty() && TicketsToday.isEmpty() &&
         TicketsNotToday.isEmpty();
}

void ScreenTop::OnScrollValueChanged(double viewportHeight, double contentHeight, double scrollY) {
  // Until the first layout after a clear has settled, contentHeight does not describe this listing
  // and would draw in tickets too early.
  if (!RelayoutDone || pendingEmpty()) return;
  // Loads once less than a view plus one cell height lies below scrollY. At view height 800,
  // content 2000 and scrollY 1000, that means a cell height above 200.
  if (!(viewportHeight > contentHeight - scrollY - TicketItemHeight)) return;
  // The order is that in which SetList fills the page, so scrolling continues where it stopped.
  // One ticket is taken per call.
  for (TicketList* list : {&TicketsExAppToday, &TicketsExAppFuture, &TicketsToday, &TicketsNotToday}) {
    if (list->isEmpty()) continue;
    CreatePerformanceItem(list->takeFirst());
    ++DisplayedCellCount;
    // As in SetList, the group after the linked app's tickets must start with a cell of its own.
    if (list->isEmpty() && (list == &TicketsExAppToday || list == &TicketsExAppFuture))
      CurrentDate = minDate();
    break;
  }
  ShortRelayout();
}

void ScreenTop::DeletePerformances() {
  clearListing(false);
}

// A clear and a rebuild in one: the new listing takes over the rows of the
// last one that show the same reservations, so a rebuild that changes little
// leaves the delegates (and what is drawn) as they are.
void ScreenTop::RebuildPerformances() {
  // The order matters: the old rows are held ready, the new listing claims the matching ones,
  // EndRebuild closes the exchange and the view is laid out on the new rows. Removed rows are
  // released last, after the view has had the chance to let go of them.
  clearListing(true);
  ShowPerformances();
  model_.EndRebuild();
  rebuildLayout();
  model_.ReleaseRemoved();
}

void ScreenTop::clearListing(bool keepRows) {
  // Steps still waiting for a frame compare this number with the one they noted and give up.
  ++listing_;
  TicketsExAppToday.clear();
  TicketsExAppFuture.clear();
  TicketsToday.clear();
  TicketsNotToday.clear();
  DisplayedCellCount = 0;
  CurrentDParent = nullptr;
  CurrentDate = minDate();
  PeriodTickets.clear();
  RelayoutDone = false;
  // Done before the model is touched, since it also resets the room reserved in the cells.
  clearBalloons();
  if (keepRows)
    model_.BeginRebuild();
  else
    model_.clear();
  setPaddingTop(0);
  // Back to the top, which for a list view is originY and not necessarily 0.
  if (listView) listView->setProperty("contentY", listView->property("originY"));
  Q_EMIT listChanged();
}

bool ScreenTop::showsCellsOrMessage() const {
  return model_.count() > 0;
}

NoTicketMessage* ScreenTop::noTicketMessage() const {
  for (int i = 0; i < model_.count(); ++i)
    if (auto* m = qobject_cast<NoTicketMessage*>(model_.at(i))) return m;
  return nullptr;
}

// ------------------------------------------------------------ layout settling

void ScreenTop::afterFrames(int n, std::function<void()> fn) {
  // With nothing to wait for, the function runs before this call returns.
  if (n <= 0) {
    fn();
    return;
  }
  // The count is shared because the handler itself is const. For n = 2 the first frame leaves 1
  // and returns, the second reaches 0 and runs. With this as context, a wait ends with the screen.
  auto remaining = std::make_shared<int>(n);
  auto conn = std::make_shared<QMetaObject::Connection>();
  *conn = connect(&TimeSource::instance(), &TimeSource::frame, this,
                  [remaining, conn, fn = std::move(fn)](qint64) {
                    if (--*remaining > 0) return;
                    // Disconnected before fn runs, so the wait is over even if fn starts another.
                    QObject::disconnect(*conn);
                    fn();
                  });
}

void ScreenTop::rebuildLayout() {
  // Makes the list view take in model changes now instead of at its next update.
  if (listView) QMetaObject::invokeMethod(listView, "forceLayout");
}

// Spread over three frames: layout, then loading screen away and layout again, then RelayoutDone
// with its signal. A clear in between stops it at the next step.
void ScreenTop::Relayout() {
  const quint64 listing = listing_;
  afterFrames(1, [this, listing] {
    if (listing != listing_) return;
    rebuildLayout();
    afterFrames(1, [this, listing] {
      if (listing != listing_) return;
      TopCalls::HideLoadingScreen();
      rebuildThenReportSettled(listing);
    });
  });
}

// For cells added while scrolling: no loading screen is up, so one layout and one more frame are
// enough.
void ScreenTop::ShortRelayout() {
  const quint64 listing = listing_;
  afterFrames(1, [this, listing] {
    if (listing != listing_) return;
    rebuildThenReportSettled(listing);
  });
}

// Rebuilds now and reports the layout settled one frame later, unless a newer
// listing has started meanwhile.
void ScreenTop::rebuildThenReportSettled(quint64 listing) {
  rebuildLayout();
  afterFrames(1, [this, listing] {
    if (listing != listing_) return;
    RelayoutDone = true;
    Q_EMIT relayoutDone();
  });
}

// ---------------------------------------------------------- deep-link verdict

void ScreenTop::ShowExAppError() {
  auto& sc = ScreenController::instance();
  switch (sc.UnivLinksExAppCodeRes) {
    case PinoEnums::ExAppCode::INVALID:
      TopCalls::ShowErrorDialog(LanguageContoller::Get(QStringLiteral("TopUnivLinksErrorNoAppCodeTitle")),
                                LanguageContoller::Get(QStringLiteral("TopUnivLinksErrorNoAppCodeMessage")));
      break;
    case PinoEnums::ExAppCode::VALID_NO_TICKET:
      TopCalls::ShowErrorDialog(LanguageContoller::Get(QStringLiteral("TopUnivLinksErrorNoTicketTitle")),
                                LanguageContoller::Get(QStringLiteral("TopUnivLinksErrorNoTicketMessage")));
      break;
    default:
      break;
  }
  // Cleared whatever the verdict, so one link is judged once and a later rebuild stays silent.
  sc.UnivLinksDoJudge = false;
}

// --------------------------------------------------------------- hint balloons

double ScreenTop::CellY(const PerformanceItem* cell) const {
  const int row = model_.rowOf(cell);
  // A cell that is not in the model counts as being at the top.
  if (row < 0) return 0;
  if (listView) {
    QQuickItem* item = nullptr;
    // itemAtIndex is invoked by name because the view is held as a plain item; it gives null for a
    // row without a delegate.
    QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
    if (item) return item->y();
  }
  // No view (or the row is not built): stacked cells of the reference height.
  double y = paddingTop_;
  // A cell is as tall as its tickets: one above without inner cells and one with two make 1 + 3 =
  // 4 reference heights. Rows that are not cells add nothing.
  for (int i = 0; i < row; ++i)
    if (auto* c = model_.cellAt(i)) y += TicketItemHeight * double(1 + c->inner().size());
  return y;
}

void ScreenTop::SetBalloonHint() {
  if (IsUsed) return;
  // At most one balloon per kind of admission, on the first cell that qualifies.
  bool batchPlaced = false, singlePlaced = false;
  const QString loginTel = ctx_.loginTel;
  for (PerformanceItem* cell : model_.cells()) {
    if (!cell->Ticket) continue;
    const Ticket& t = *cell->Ticket;
    // Hints go to the holder's own reservations that have invitations; those received from others
    // are passed over.
    if (!PerformanceItem::IsOwn(t, loginTel) || t.invitation_flag != 1 || t.invitation.isEmpty()) continue;
    const bool batch = t.admission_type == int(APIRecords::EAdmissionTypes::BATCH);
    for (const auto& inv : t.invitation) {
      // Looks for a seat that can still be handed over: a valid admission status and no number
      // assigned.
      if (!inv || !inv->ValidAdmissionStatus() || !inv->invitation_user_tell.isEmpty()) continue;
      if (batch) {
        if (TopCalls::BatchHintShown() || batchPlaced) continue;
        placeBalloon(cell, true);
        batchPlaced = true;
      } else {
        if (TopCalls::SingleHintShown() || singlePlaced) continue;
        placeBalloon(cell, false);
        singlePlaced = true;
      }
      // One seat is enough for the cell, which gets no second balloon.
      break;
    }
  }
  SetPaddingTop();
}

void ScreenTop::placeBalloon(PerformanceItem* cell, bool batch) {
  // Inside the view's content the balloon scrolls with the cells; without a view it sits on the
  // screen itself.
  QQuickItem* parentItem = this;
  if (listView) {
    if (auto* content = qvariant_cast<QQuickItem*>(listView->property("contentItem"))) parentItem = content;
  }
  BalloonHint* balloon = nullptr;
  if (balloonTemplate) {
    // Without a context of its own the balloon lives in the engine's root context.
    QObject* obj = balloonTemplate->create(qmlContext(this));
    // A template that yields something other than a balloon is deleted again, and a plain one is
    // built below.
    balloon = qobject_cast<BalloonHint*>(obj);
    if (balloon)
      balloon->setParentItem(parentItem);
    else
      delete obj;
  }
  if (!balloon) {
    balloon = new BalloonHint(parentItem);
    balloon->setVisible(false);
  }
  balloon->setZ(10);
  balloon->SetText(
      LanguageContoller::Get(batch ? QStringLiteral("HintTopBatch") : QStringLiteral("HintTopSingle")));
  const double rise = (batch && cell->isPeriod()) ? BalloonRisePeriodBatch : BalloonRise;
  balloon->setX(BalloonX);
  // Without a laid-out cell: the reference geometry, the lower edge `rise`
  // below the cell's top.
  if (!anchorBalloon(balloon, cell)) balloon->setY(CellY(cell) + rise - balloon->GetHeight());
  // The close handler may run after a rebuild has removed the balloon, or after the screen has
  // gone.
  QPointer<BalloonHint> guard(balloon);
  QPointer<ScreenTop> self(this);
  balloon->ShowJumpIn(
      [self, guard, batch] {
        if (self && guard) self->BalloonCloseJob(guard, batch);
      },
      true);
  Balloons.append(balloon);
}

// Null when the cell is not in the model, there is no view, or the view has not built that row.
QQuickItem* ScreenTop::rowItem(const PerformanceItem* cell) const {
  const int row = model_.rowOf(cell);
  if (row < 0 || !listView) return nullptr;
  QQuickItem* item = nullptr;
  QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
  return item;
}

// In the laid-out list the cell keeps room free below its content and the
// balloon takes it, so it covers neither the date band, nor the title, nor
// the label it explains (the distribution warning, else the options button),
// and its tail points up at that label. It follows its cell when the cells
// above it change height, and the cell's own delegate as the view moves
// and reuses its delegates.
bool ScreenTop::anchorBalloon(BalloonHint* balloon, PerformanceItem* cell) {
  QQuickItem* row = rowItem(cell);
  QQuickItem* room = row ? row->findChild<QQuickItem*>(QStringLiteral("hintRoom")) : nullptr;
  // Without the reserved area in the delegate the caller places the balloon by calculated
  // position.
  if (!room) return false;
  // The cell grows by the balloon's height plus the gap; this moves the rows below, which the
  // yChanged connections pick up.
  cell->setHintRoom(balloon->GetHeight() + HintGap);
  hintCells_.append({balloon, cell});
  placeAnchored(balloon, cell);
  // The balloon is the context of these connections, so they end with it while the delegate lives
  // on.
  connect(row, &QQuickItem::yChanged, balloon, [this] { placeAnchoredBalloons(); });
  connect(room, &QQuickItem::yChanged, balloon, [this] { placeAnchoredBalloons(); });
  // The view is connected once per screen, however many balloons follow.
  if (!listWatched_) {
    // The view moves and reuses its delegates as it scrolls and lays out.
    listWatched_ = true;
    for (const char* signal : {SIGNAL(contentYChanged()), SIGNAL(contentHeightChanged()), SIGNAL(originYChanged())})
      connect(listView, signal, this, SLOT(placeAnchoredBalloons()));
  }
  return true;
}

void ScreenTop::placeAnchoredBalloons() {
  for (const auto& [balloon, cell] : std::as_const(hintCells_))
    if (balloon && cell) placeAnchored(balloon, cell);
}

// Only a delegate that shows the balloon's cell places it (one the view set
// aside shows an empty cell, one it reused shows another); without one the
// balloon stays where its cell stood.
void ScreenTop::placeAnchored(BalloonHint* balloon, PerformanceItem* cell) {
  QQuickItem* row = rowItem(cell);
  if (!row || !balloon->parentItem()) return;
  const auto* shown = qvariant_cast<QObject*>(row->property("item"));
  if (!shown || qvariant_cast<QObject*>(shown->property("cell")) != cell) return;
  QQuickItem* room = row->findChild<QQuickItem*>(QStringLiteral("hintRoom"));
  if (!room) return;
  QQuickItem* label = nullptr;
  // The first visible label in this order gets the tail; a hidden one is passed over.
  for (const char* name : {"hintLabel", "optionButton"}) {
    label = row->findChild<QQuickItem*>(QLatin1String(name));
    if (label && label->isVisible()) break;
    label = nullptr;
  }
  // Delegate and balloon have different parents, so positions are converted into the balloon's
  // parent. HintGap leaves space between content and balloon.
  const QPointF top = room->mapToItem(balloon->parentItem(), QPointF(0, HintGap));
  balloon->setY(top.y());
  if (label) {
    const QPointF centre = label->mapToItem(balloon->parentItem(), QPointF(label->width() / 2, 0));
    // The tail is measured from the balloon's left edge: a label centre at 300 and a balloon at 20
    // give 280.
    balloon->SetTail(true, centre.x() - balloon->x());
  } else {
    balloon->SetTail(true, balloon->tailX());
  }
}

void ScreenTop::SetPaddingTop() {
  // The list is pushed down just when no news is stored and there is a balloon to make room for.
  if (Balloons.isEmpty() || !TopCalls::StoredNews().isEmpty()) return;
  // How far the highest balloon sticks out above the top of the list.
  double a = 0;
  // A balloon at y -30 gives a = 30: the padding becomes 50 and the balloon moves to 20, leaving a
  // margin of 20 above it.
  for (const auto& b : Balloons)
    if (b) a = std::max(a, -b->y());
  if (a <= 0) return;
  setPaddingTop(std::ceil(a + 20));
  for (const auto& b : Balloons)
    if (b) b->setY(b->y() + a + 20);
}

void ScreenTop::BalloonCloseJob(BalloonHint* balloon, bool batch) {
  // Remembers the hint by kind, so SetBalloonHint does not offer it again.
  TopCalls::SetHintShown(batch);
  // Gives back the room in the cell, which shrinks to its content.
  for (const auto& [b, cell] : hintCells_)
    if (b == balloon && cell) cell->setHintRoom(0);
  // The padding goes when the balloon closed is one near the top. The other balloons move up with
  // the list: with a padding of 50, one at 400 goes to 350.
  if (balloon->y() < 50 && paddingTop_ > 0) {
    // Kept because setPaddingTop overwrites the member before the balloons are moved.
    const double removed = paddingTop_;
    setPaddingTop(0);
    for (const auto& b : Balloons)
      if (b) b->setY(b->y() - removed);
  }
}

void ScreenTop::setPaddingTop(double padding) {
  if (paddingTop_ == padding) return;
  paddingTop_ = padding;
  Q_EMIT listChanged();
}

void ScreenTop::clearBalloons() {
  for (const auto& b : Balloons)
    if (b) b->deleteLater();
  Balloons.clear();
  // Cells taken over by a rebuild would otherwise keep an empty gap where the balloon was.
  for (const auto& [b, cell] : hintCells_)
    if (cell) cell->setHintRoom(0);
  hintCells_.clear();
}

// ------------------------------------------------------------------------ news

void ScreenTop::GetNews(std::function<void()> callback) {
  TopCalls::ShowLoadingScreen();
  QPointer<ScreenTop> self(this);
  TopCalls::News([self, callback](int status, const QList<APIRecords::ResponseNews>* fresh) {
    // Set on failure too, so the ticket answer does not wait for news that will not come.
    newsResponsedAtStart = true;
    if (ticketResponsedAtStart) TopCalls::HideLoadingScreen();
    if (status != kOk) {
      TopCalls::ShowErrorScreen(status, true, {});
      // Hidden here whether or not tickets have answered.
      TopCalls::HideLoadingScreen();
    } else if (fresh) {
      // A good status without a list leaves the stored news as they are.
      TopCalls::ReplaceStoredNews(*fresh);
    }
    if (self && !self->IsUsed) self->ShowNews();
    // Called whatever the result, because the ticket request hangs on it; failed news must not
    // hold back the tickets.
    if (callback) callback();
  });
}

void ScreenTop::ShowNews() {
  auto& stored = TopCalls::StoredNewsMutable();
  news_.clear();
  newsVisible_ = !stored.isEmpty();
  bool changed = false;
  for (auto& item : stored) {
    // News pop up by themselves on the first call after the start, if unread and flagged. Later
    // calls just rebuild the list.
    if (AtStartNewsPopup && !item.isOpened) {
      bool ok = false;
      const int flag = item.popup_display_flag.trimmed().toInt(&ok);
      // The flag arrives as text: " 1 " counts after trimming, while an empty or non-numeric text
      // does not.
      if (ok && flag == 1) {
        item.isOpened = true;
        changed = true;
        TopCalls::ShowNewsScreen(item, PinoEnums::PopupHierarchy::Startup);
      }
    }
  }
  // One save after the loop covers all entries marked above.
  if (changed) TopCalls::Save();
  // Built after the popups, so an item that has just popped up is no longer listed as unread.
  for (const auto& item : stored)
    news_.append(QVariantMap{{QStringLiteral("title"), item.title},
                             {QStringLiteral("text"), item.text},
                             {QStringLiteral("unread"), !item.isOpened}});
  AtStartNewsPopup = false;
  Q_EMIT newsChanged();
}

void ScreenTop::DeleteNews() {
  news_.clear();
  Q_EMIT newsChanged();
}

void ScreenTop::NewsTap(int index) {
  auto& stored = TopCalls::StoredNewsMutable();
  // The tapped index comes from the view and may no longer fit the stored news.
  if (index < 0 || index >= stored.size()) return;
  stored[index].isOpened = true;
  TopCalls::Save();
  TopCalls::ShowNewsScreen(stored[index], PinoEnums::PopupHierarchy::Default);
  // Rebuilds the entries so that the unread mark of this item goes away.
  ShowNews();
}

void ScreenTop::ShowPopUpContactAgreement() {
  TopCalls::ShowContactAgreementScreen();
}

// ------------------------------------------------------------- start-up popups

bool ScreenTop::IsIncludingUntilPerformanceEnd(const Ticket& t, const QDateTime& today) {
  const QDate day = today.date();
  if (!t.IsPerformanceTypeStandard()) return t.PerformanceEndDate().date() >= day;
  // Dates are compared without the time, so the last day counts in full. A performance on 1 May
  // with admission until 01:00 on 2 May is still included on 2 May.
  if (t.admission_end_time.isEmpty()) return t.PerformanceDate().date() >= day;
  return t.AdmissionEndTime().date() >= day;
}

void ScreenTop::CheckPerformancePopupAtStatup() {
  if (IsUsed) return;
  // Resale popups are due at the start and after each Reload; the performance popups below come at
  // the start alone.
  if (AtStartPerfommancePopup || AtReloadPopup) {
    AtReloadPopup = false;
    ShowResalePopup();
  }
  if (!AtStartPerfommancePopup) return;
  AtStartPerfommancePopup = false;
  // A copy, so that a change to the stored list while popups open does not disturb the loops.
  const TicketList available = TopCalls::AvailableTickets();
  for (const TicketPtr& t : available) TopCalls::ShowPerformancePopupScreen(t, false);
  const QString tel = TopCalls::LoginTel();
  const QDateTime today = Etc::DateTimeToday();
  for (const TicketPtr& t : available) {
    if (!t || !PerformanceItem::IsOwn(*t, tel) || t->user_info_flag != 1) continue;
    // The second popup is for the holder's own tickets that need customer data, are not over yet
    // and pass NotDistributed.
    if (!IsIncludingUntilPerformanceEnd(*t, today) || !PinoExtensions::NotDistributed(*t)) continue;
    TopCalls::ShowPerformancePopupScreen(t, true);
  }
}

void ScreenTop::ResalePopupAnswered(const QString& reservationNo, const QString& periodId, bool announce) {
  for (const TicketPtr& t : TopCalls::AvailableTickets()) {
    if (!t || t->reservation_no != reservationNo) continue;
    for (auto& period : t->resale_popup) {
      if (period.id != periodId) continue;
      // An answered announcement also settles the start popup, which then does not follow. An
      // answered start popup leaves the announcement open.
      period.IsShowedStart = true;
      period.IsShowedAnnounce = announce;
      TopCalls::Save();
      return;
    }
    // The reservation was found but the period is gone from it; nothing is marked or saved.
    return;
  }
}

void ScreenTop::ShowResalePopup() {
  const QDateTime now = PinoDateTime::Now();
  const QString tel = TopCalls::LoginTel();
  const TicketList available = TopCalls::AvailableTickets();
  for (const TicketPtr& t : available) {
    if (!t || !PerformanceItem::IsOwn(*t, tel) || t->resale_displayed != QLatin1String("1")) continue;
    if (!TopCalls::ResalePopupEnablility(*t)) continue;
    for (qsizetype i = 0; i < t->resale_popup.size(); ++i) {
      const auto& p = t->resale_popup[i];
      // Before its start time a period has nothing to show, not even an announcement.
      if (now < p.StartTime()) continue;
      // With a start at 10:00, an end at 12:00 and an announcement from 15:00, 11:00 brings the
      // start popup, 13:00 none and 15:00 the announcement, until AnnounceEndTime.
      const bool startDue = now < p.EndTime() && !p.IsShowedStart;
      const bool announceDue =
          p.AnnounceTime() <= now && now < TopCalls::AnnounceEndTime(p) && !p.IsShowedAnnounce;
      if (!announceDue && !startDue) continue;
      // Ticket and period are found again when the answer comes: a refresh
      // may have replaced both while the popup waited.
      auto markShown = [reservationNo = t->reservation_no, id = p.id, announceDue] {
        ResalePopupAnswered(reservationNo, id, announceDue);
      };
      // When both are due the announcement wins, and its answer marks both as shown.
      TopCalls::AddResalePopupScreen(
          t, i, announceDue ? PinoEnums::ResalePopupType::ANNOUNCE : PinoEnums::ResalePopupType::START,
          markShown);
    }
  }
}
