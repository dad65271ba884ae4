#pragma once
// The steps of a ticket-list refresh: prepare the fresh list, carry the
// client-side state of each stored ticket over, drop the tickets the holder
// may no longer see, and mark the tickets under outage. They work on the
// lists they are given, so a parsed answer can be merged without a network.
//
// Every lookup is by key (reservation_no, popup id, resale period id) and
// keeps "the first with the same key", so a refresh is linear in the sizes
// of the lists.

#include <QList>
#include <QString>

#include <functional>

#include "core/PinoEnums.h"
#include "net/APIRecords.h"

class AppInfo;

namespace TicketMerge {

// A ticket stays visible unless it is invalid, its performance is cancelled
// or invalid, or (holder not the applicant, distribution allowed) the
// companion ticket given to the holder was invalidated.
bool IsValidStatusTicket(const Wire::ResponseTicket& ticket, const QString& loginTel);

// Undecided seats ("4") are shown from midnight of the performance day (or
// of the first day of a period performance) on: partition "3" from then.
void RetouchSeatSchedule(const Wire::TicketList& list);

// Copies the client-side state (seat shown, confirmed popups and their last
// display day on the unused list, shown resale popups) from the stored list
// into the fresh one.
void DataTransfer(const Wire::TicketList& currentList, const Wire::TicketList& newList, bool isUsed,
                  const QString& loginTel);

// The tickets of the list with a valid status, in the server's order, each
// with Used := used.
Wire::TicketList RemoveInvalidTicket(const Wire::TicketList& list, bool used, const QString& loginTel);

// Marks the tickets whose reservation is under outage (IsInAccident and its
// end). With isUsed the used list is marked too, and when removeFlag is set
// an entry that matches a ticket of neither list is dropped. An entry whose
// end has passed marks nothing (the outage mode removes it).
void AccidentDatsToTickets(QList<Wire::AccidentDat>& accidentDats, const Wire::TicketList& availableTickets,
                           const Wire::TicketList& usedTickets, bool isUsed, bool removeFlag);
// The clock the outage entries are read against: the outage mode's own
// (installed by the application's wiring); the device clock until then.
void SetAccidentClock(std::function<QDateTime()> now);

// The server's verdict on the external-application code of a deep link:
// "0", "1", "2", anything else NO_RES.
PinoEnums::ExAppCode ExAppCodeVerdict(const QString& flag);

// An answer is merged only when it is a success that carries a ticket list
// (an empty list counts); anything else leaves the stored state alone.
bool CarriesTicketList(const Wire::Response& answer);

// ---- on the state store ----

// AccidentDatsToTickets over the state's own lists and outage entries.
void AccidentDatsToTickets(AppInfo& info, bool isUsed, bool removeFlag);

// The open ticket becomes the state's ticket with its reservation number
// (unused list first), or none when neither list holds it any more.
void RepointCurrentTicket(AppInfo& info);

// Merges an answer of "ticket/list/unused" into the state: passcode, the
// deep-link verdict (into *exAppCodeRes), seat retouch, carry-over, filter,
// outage marks and the open ticket. The answer's list becomes the filtered
// stored list. False, with nothing touched, unless CarriesTicketList.
// Saving is the caller's.
bool MergeAvailableTicketAnswer(AppInfo& info, Wire::Response& answer, PinoEnums::ExAppCode* exAppCodeRes);

// The same for "ticket/list/used" (no seat retouch, no popup state, and
// outage entries that match no ticket of either list are dropped).
bool MergeUsedTicketAnswer(AppInfo& info, Wire::Response& answer);

}  // namespace TicketMerge
