/*
 * Merges a parsed ticket-list answer into the state store while keeping what only the client knows
 * about each ticket. MergeAvailableTicketAnswer and MergeUsedTicketAnswer drive the other steps:
 * check the answer, carry state over, filter, store, mark outages, repoint the open ticket. The
 * order counts, because the carry-over needs the old list still in AppInfo, while the outage marks
 * and the open ticket need the new one. The lists hold pointers, so the steps change ticket
 * records in place even through a const list. The clock that outage ends are compared with is
 * shared by all calls.
 */
#include "net/TicketMerge.h"

#include <QHash>

#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/ScreenDebugLog.h"
#include "store/AppInfo.h"

namespace TicketMerge {
namespace {

using Wire::EAdmissionStatus;
using Wire::EPerformanceStatus;

// The first element of `items` with key(element) == wanted, or nullptr.
// Small lists (a ticket's popups) are scanned; the caller hashes big ones.
template <class T, class KeyOf>
T* FirstWithKey(QList<T>& items, const QString& wanted, KeyOf key) {
  // The result points into items, so it holds only until that list is changed.
  for (auto& item : items) {
    if (key(item) == wanted) return &item;
  }
  return nullptr;
}

// Index of the first ticket per reservation number.
QHash<QString, Wire::ResponseTicket*> FirstByReservationNo(const Wire::TicketList& list) {
  // Holds plain pointers, valid only while the list keeps its tickets. For numbers A, B, A the
  // walk from the back stores the last A first and then overwrites it with the first one.
  QHash<QString, Wire::ResponseTicket*> index;
  index.reserve(list.size());
  // Filled from the back so the first ticket with a number is the one left.
  for (auto it = list.crbegin(); it != list.crend(); ++it) {
    if (*it) index.insert((*it)->reservation_no, it->get());
  }
  return index;
}

// A per-ticket list of popups or resale periods is normally a handful; past
// this size it is hashed so a refresh stays linear whatever the server sends.
constexpr qsizetype kScanLimit = 16;

// Copies state between elements with the same id. A stored element without a fresh partner is
// dropped, and a fresh one without a stored partner keeps the values it came with. Both branches
// give the same result: the first fresh element with the id receives the state, and if stored
// repeats an id, the later copy wins.
template <class T>
void CarryOver(const QList<T>& stored, QList<T>& fresh, void (*copy)(const T& from, T& to)) {
  const auto idOf = [](const T& item) -> const QString& { return item.id; };
  // Only the fresh size decides: 16 elements are still scanned, 17 are hashed.
  if (fresh.size() <= kScanLimit) {
    for (const auto& from : stored) {
      if (T* to = FirstWithKey(fresh, from.id, idOf)) copy(from, *to);
    }
    return;
  }
  QHash<QString, T*> index;
  index.reserve(fresh.size());
  // Walked from the back so that the first element with an id stays in the index. The pointers
  // lead into fresh, which must not grow while they are in use.
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) index.insert(it->id, &*it);
  for (const auto& from : stored) {
    if (T* to = index.value(from.id)) copy(from, *to);
  }
}

void CopyPopupState(const Wire::ResponsePopup& from, Wire::ResponsePopup& to) {
  to.IsChecked = from.IsChecked;
  // Most popups were never shown: their initial text is already its own
  // midnight, so the date round trip is skipped for it.
  static const QString never = Wire::ResponsePopup{}.last_displayed_day;
  if (from.last_displayed_day == never) {
    to.last_displayed_day = never;
  } else {
    to.SetLastDisplayedDate(from.LastDisplayedDate());
  }
}

void CopyResaleState(const Wire::ResalePeriods& from, Wire::ResalePeriods& to) {
  to.IsShowedStart = from.IsShowedStart;
  to.IsShowedAnnounce = from.IsShowedAnnounce;
}

void Transfer(const Wire::ResponseTicket& stored, Wire::ResponseTicket& fresh, bool isUsed) {
  // The stored flag replaces whatever the fresh ticket came with. Popup state follows only for the
  // unused list and popup_flag 1, while resale state is carried over for both lists.
  fresh.is_seat_schedule_show = stored.is_seat_schedule_show;
  if (!isUsed && fresh.popup_flag == 1 && !stored.popup.isEmpty() && !fresh.popup.isEmpty()) {
    CarryOver(stored.popup, fresh.popup, &CopyPopupState);
  }
  if (!stored.resale_popup.isEmpty()) CarryOver(stored.resale_popup, fresh.resale_popup, &CopyResaleState);
}

std::function<QDateTime()>& accidentClock() {
  // Empty until SetAccidentClock fills it, which is why the reader tests it before the call. As a
  // static inside the function it exists from first use, whatever the order of start-up.
  static std::function<QDateTime()> now;
  return now;
}

void Mark(Wire::ResponseTicket& ticket, const QDateTime& end) {
  ticket.IsInAccident = true;
  ticket.AccidentEndDate = end;
}

}  // namespace

bool IsValidStatusTicket(const Wire::ResponseTicket& ticket, const QString& loginTel) {
  if (ticket.status == +EAdmissionStatus::INVALID) return false;
  if (ticket.performance_status == +EPerformanceStatus::CANCELLED ||
      ticket.performance_status == +EPerformanceStatus::INVALID) {
    return false;
  }
  // The applicant's own ticket skips this check. For another holder only the invitation with the
  // holder's own number counts, so a companion's invalidated invitation does not hide the ticket.
  if (ticket.reservation_user_tell != loginTel && ticket.invitation_flag == 1) {
    for (const auto& inv : ticket.invitation) {
      // An invitation that is null or not yet given to a number cannot be the holder's.
      if (!inv || inv->invitation_user_tell.isEmpty()) continue;
      if (inv->invitation_user_tell == loginTel && inv->status == +EAdmissionStatus::INVALID) return false;
    }
  }
  return true;
}

void RetouchSeatSchedule(const Wire::TicketList& list) {
  const QString undecided = PinoEnums::Text(PinoEnums::SeatPartition::Undecided);
  const QString onSchedule = PinoEnums::Text(PinoEnums::SeatPartition::OnSchedule);
  // Tickets of one performance share their day: each distinct text is read once.
  QHash<QString, QString> midnightOf;
  for (const auto& t : list) {
    // Retouched tickets leave with another partition, so a second run over the same list passes
    // them by.
    if (!t || t->seat_partition != undecided) continue;
    const bool standard = t->IsPerformanceTypeStandard();
    const QString& dayText = standard ? t->performance_day : t->performance_start_day;
    // The cache goes by the day's text, so ten tickets for one day cost one date conversion. A
    // standard ticket uses its performance day, any other its start day.
    auto known = midnightOf.constFind(dayText);
    if (known == midnightOf.cend()) {
      const QDateTime firstDay = standard ? t->PerformanceDate() : t->PerformanceStartDate();
      known = midnightOf.insert(dayText, PinoExtensions::ToServerPattern(PinoExtensions::DayZero(firstDay)));
    }
    t->seat_schedule = *known;
    t->seat_partition = onSchedule;
  }
}

void DataTransfer(const Wire::TicketList& currentList, const Wire::TicketList& newList, bool isUsed,
                  const QString& loginTel) {
  if (currentList.isEmpty() || newList.isEmpty()) return;
  const auto fresh = FirstByReservationNo(newList);
  for (const auto& stored : currentList) {
    // A stored ticket that is no longer valid passes nothing on. Should two stored tickets share a
    // number, both write into the same fresh one and the later prevails.
    if (!stored || !IsValidStatusTicket(*stored, loginTel)) continue;
    Wire::ResponseTicket* match = fresh.value(stored->reservation_no);
    if (!match) continue;
    Transfer(*stored, *match, isUsed);
  }
}

Wire::TicketList RemoveInvalidTicket(const Wire::TicketList& list, bool used, const QString& loginTel) {
  Wire::TicketList kept;
  kept.reserve(list.size());
  for (const auto& t : list) {
    if (!t || !IsValidStatusTicket(*t, loginTel)) continue;
    // Set on the record itself, which the given list shares with the result. Tickets that are
    // filtered out keep the value they had.
    t->Used = used;
    kept.push_back(t);
  }
  return kept;
}

void AccidentDatsToTickets(QList<Wire::AccidentDat>& accidentDats, const Wire::TicketList& availableTickets,
                           const Wire::TicketList& usedTickets, bool isUsed, bool removeFlag) {
  if (accidentDats.isEmpty()) return;
  // Outage entries are few and lists long: one pass per list finds the first
  // ticket of every reservation asked for.
  QHash<QString, Wire::ResponseTicket*> wanted;
  for (const auto& entry : accidentDats) wanted.insert(entry.reservation_no, nullptr);
  // Returns the wanted numbers, each with its first ticket in the list or null. It works on a copy
  // of wanted, so both lists start from the same empty slots.
  const auto firstOf = [&wanted](const Wire::TicketList& list) {
    QHash<QString, Wire::ResponseTicket*> found = wanted;
    qsizetype left = found.size();
    for (const auto& t : list) {
      if (!t) continue;
      auto it = found.find(t->reservation_no);
      if (it == found.end() || *it) continue;
      *it = t.get();
      // Counts the distinct reservations still to be found. With R1 and R2 wanted, a list R1, R3,
      // R2, R4 is left at R2 and R4 is not looked at.
      if (--left == 0) break;
    }
    return found;
  };
  // Read once, so that all entries are measured against the same moment.
  const QDateTime now = accidentClock() ? accidentClock()() : PinoDateTime::Now();
  const auto available = firstOf(availableTickets);
  const auto used = isUsed ? firstOf(usedTickets) : QHash<QString, Wire::ResponseTicket*>();
  // From the back, so that removing an entry does not shift those still to come.
  for (qsizetype i = accidentDats.size() - 1; i >= 0; --i) {
    const Wire::AccidentDat& entry = accidentDats[i];
    Wire::ResponseTicket* unusedTicket = available.value(entry.reservation_no);
    Wire::ResponseTicket* usedTicket = isUsed ? used.value(entry.reservation_no) : nullptr;
    if (unusedTicket || usedTicket) {
      const QDateTime end = entry.EndDate();
      // The end itself is already over: with an end of 06:00, a clock at 06:00 marks nothing. The
      // entry stays in the list, because it does match a ticket.
      if (now >= end) continue;
      if (unusedTicket) Mark(*unusedTicket, end);
      if (usedTicket) Mark(*usedTicket, end);
    } else if (isUsed && removeFlag) {
      // Needs isUsed, because an entry can be called unmatched only after the used list has been
      // searched too.
      accidentDats.removeAt(i);
    }
  }
}

void SetAccidentClock(std::function<QDateTime()> now) {
  // An empty function puts the device clock back in force.
  accidentClock() = std::move(now);
}

PinoEnums::ExAppCode ExAppCodeVerdict(const QString& flag) {
  using Code = PinoEnums::ExAppCode;
  // The texts are compared whole, so "01" does not count as "1" and gives NO_RES.
  for (const Code code : {Code::INVALID, Code::VALID_TICKET, Code::VALID_NO_TICKET}) {
    if (flag == PinoEnums::Text(code)) return code;
  }
  return Code::NO_RES;
}

bool CarriesTicketList(const Wire::Response& answer) {
  // Both merges ask this before they read *data.ticket, which must not be done on an empty
  // optional.
  return answer.status_cd == 200 && answer.data.ticket.has_value();
}

void AccidentDatsToTickets(AppInfo& info, bool isUsed, bool removeFlag) {
  AccidentDatsToTickets(info.AccidentDats, info.AvailableTickets, info.UsedTickets, isUsed, removeFlag);
}

void RepointCurrentTicket(AppInfo& info) {
  // After a merge the lists hold new records, and the old pointer would go on showing the replaced
  // one.
  if (info.CurrentTicket) info.CurrentTicket = info.FindTicket(info.CurrentTicket->reservation_no);
}

bool MergeAvailableTicketAnswer(AppInfo& info, Wire::Response& answer, PinoEnums::ExAppCode* exAppCodeRes) {
  if (!CarriesTicketList(answer)) return false;
  Wire::ResponseData& data = answer.data;
  info.AccidentPasscode = data.accident_passcode;
  ScreenDebugLog::instance().Write(QStringLiteral("external_app_cd_flag: ") + data.external_app_cd_flag);
  const PinoEnums::ExAppCode verdict = ExAppCodeVerdict(data.external_app_cd_flag);
  // The caller may pass null when it has no use for the verdict. If the answer is not merged, the
  // variable keeps its old value.
  if (exAppCodeRes) *exAppCodeRes = verdict;
  RetouchSeatSchedule(*data.ticket);
  // Has to run before info.AvailableTickets is replaced below, since that list is the source of
  // the state.
  DataTransfer(info.AvailableTickets, *data.ticket, false, info.LoginTel);
  data.ticket = RemoveInvalidTicket(*data.ticket, false, info.LoginTel);
  info.AvailableTickets = *data.ticket;
  // The new records need their outage marks set again from the stored entries. The used list is
  // not searched here, so no entry is dropped.
  AccidentDatsToTickets(info, false, false);
  RepointCurrentTicket(info);
  return true;
}

bool MergeUsedTicketAnswer(AppInfo& info, Wire::Response& answer) {
  if (!CarriesTicketList(answer)) return false;
  Wire::ResponseData& data = answer.data;
  info.AccidentPasscode = data.accident_passcode;
  DataTransfer(info.UsedTickets, *data.ticket, true, info.LoginTel);
  data.ticket = RemoveInvalidTicket(*data.ticket, true, info.LoginTel);
  info.UsedTickets = *data.ticket;
  // By now the used list is the new one, so an entry that matches no ticket in either list can go.
  AccidentDatsToTickets(info, true, true);
  RepointCurrentTicket(info);
  return true;
}

}  // namespace TicketMerge
