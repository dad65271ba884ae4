// The records of work done at the gate or offline that the upload chain
// sends later, and the small lookups over the stored tickets.
#include <QRandomGenerator>

#include "core/Etc.h"
#include "core/PinoDateTime.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "core/TimeSource.h"
#include "store/AppInfo.h"

namespace {

// The random half is padded with zeros to 16 hex digits. The id is never empty, which matters
// because an empty one stands for "nothing queued" or "no id yet" elsewhere here.
QString newEntryId() {
  // Unique within the device: the device clock plus random bits.
  return QStringLiteral("%1-%2")
      .arg(TimeSource::instance().now().toMSecsSinceEpoch())
      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// Looks through every ticket of every entry, since one entry can hold several people. The key must
// come from EntranceItemKey, which is also what fills ReservationNo when an entry is queued.
bool queueHoldsKey(const QList<Wire::OfflineDat>& queue, const QString& key) {
  for (const auto& entry : queue)
    for (const auto& item : entry.tickets)
      if (item.ReservationNo == key) return true;
  return false;
}

// The pointer is borrowed from the ticket and must not outlive it. Null invitations in the list
// are passed over.
Wire::ResponseInvitation* invitationOf(const Wire::ResponseTicket& ticket, const QString& invitationNo) {
  for (const auto& inv : ticket.invitation)
    if (inv && inv->invitation_reservation_no == invitationNo) return inv.get();
  return nullptr;
}

// The record that holds the part: the companion ticket, or the ticket itself.
// Both lists are walked, since a seat may be on either.
template <typename Fn>
bool withPart(const AppInfo& info, const QString& reservationNo, const QString& invitationNo, Fn&& fn) {
  bool found = false;
  // The walk does not stop at a match: fn runs for each ticket with this number, so a ticket
  // present in both lists is reached in both.
  for (const Wire::TicketList* list : {&info.AvailableTickets, &info.UsedTickets}) {
    for (const auto& ticket : *list) {
      if (!ticket || ticket->reservation_no != reservationNo) continue;
      // An empty invitation number means the ticket's own four fields. With a number, a ticket
      // that lacks that companion does not count as found.
      if (invitationNo.isEmpty()) {
        fn(ticket->status, ticket->completion_time, ticket->bundle_status, ticket->bundle_completion_time);
        found = true;
      } else if (auto* inv = invitationOf(*ticket, invitationNo)) {
        fn(inv->status, inv->completion_time, inv->bundle_status, inv->bundle_completion_time);
        found = true;
      }
    }
  }
  return found;
}

void debugLine(const QString& line) {
  ScreenDebugLog::instance().Write(line, ScreenController::UseScreenDebugLogNow());
}

}  // namespace

// The companion's number comes first, then the holder's own number, and last the reservation
// number with "001" added, so reservation "R10" without a user number gives "R10001".
QString AppInfo::EntranceItemKey(const Wire::ResponseTicket& ticket, const Wire::ResponseInvitation* invitation) {
  if (invitation) return invitation->invitation_reservation_no;
  if (!ticket.reservation_user_no.isEmpty()) return ticket.reservation_user_no;
  return ticket.reservation_no + QStringLiteral("001");
}

// Queues with accident mode -1 and a null time, so each person keeps the completion time already
// on the ticket or invitation. The state is saved only when something was really queued.
QString AppInfo::AddEntranceOffline(const QList<EntrancePerson>& tickets, bool isBundle,
                                    bool isFellowApprovalMode) {
  const QString id = QueueEntranceOffline(tickets, isBundle, isFellowApprovalMode, -1, QString());
  if (!id.isEmpty()) Save();
  return id;
}

// Changes the queue in memory only; a caller that needs it on disk must call Save itself. An empty
// result means no entry was made, because each person had no ticket or was already in this queue.
// Normal and bundle entries are checked apart, so one seat may be in both.
QString AppInfo::QueueEntranceOffline(const QList<EntrancePerson>& tickets, bool isBundle,
                                      bool isFellowApprovalMode, int accidentMode,
                                      const QString& completionTime) {
  QList<Wire::OfflineDat>& queue = isBundle ? BundleOfflineTickets : EntranceOfflineTickets;
  Wire::OfflineDat entry;
  for (const auto& person : tickets) {
    if (!person.ticket) continue;
    const QString key = EntranceItemKey(*person.ticket, person.invitation.get());
    // Compared by the seat's key, so the buyer's own seat is not queued twice
    // either (its key differs from the number shown on its row).
    if (queueHoldsKey(queue, key)) continue;
    Wire::TicketInvitation item;
    item.ticket = person.ticket;
    item.invitation = person.invitation;
    item.ReservationNo = key;
    // Null and empty differ here: a null time means "take each person's own", while an empty but
    // non-null one is stored as given.
    if (!completionTime.isNull()) {
      item.CompletionTimeOffline = completionTime;
    } else {
      item.CompletionTimeOffline = person.invitation ? person.invitation->GetCompletionTime(isBundle)
                                                     : person.ticket->GetCompletionTime(isBundle);
    }
    entry.tickets.append(item);
  }
  // An entry without people is not queued, so the id is made only for one that has something to
  // send.
  if (entry.tickets.isEmpty()) return {};
  entry.isFellowApprovalMode = isFellowApprovalMode;
  entry.entry_id = newEntryId();
  entry.accident_mode = accidentMode;
  queue.append(entry);
  return entry.entry_id;
}

// Searches both queues and does not save. An empty id is refused, since it would match an entry
// that has not yet been given one.
bool AppInfo::RemoveOfflineEntry(const QString& entryId) {
  if (entryId.isEmpty()) return false;
  for (QList<Wire::OfflineDat>* queue : {&EntranceOfflineTickets, &BundleOfflineTickets}) {
    for (qsizetype i = 0; i < queue->size(); ++i) {
      if ((*queue)[i].entry_id == entryId) {
        queue->removeAt(i);
        return true;
      }
    }
  }
  return false;
}

// The result points into the queue itself, so it must not be kept across a change to that queue.
const Wire::OfflineDat* AppInfo::FindOfflineEntry(const QString& entryId) const {
  for (const QList<Wire::OfflineDat>* queue : {&EntranceOfflineTickets, &BundleOfflineTickets})
    for (const auto& entry : *queue)
      if (entry.entry_id == entryId) return &entry;
  return nullptr;
}

// Gives an id to entries that have none, so that they can be found and removed by id. Ids already
// set stay as they are, and nothing is saved here.
void AppInfo::EnsureOfflineEntryIds() {
  for (QList<Wire::OfflineDat>* queue : {&EntranceOfflineTickets, &BundleOfflineTickets})
    for (auto& entry : *queue)
      if (entry.entry_id.isEmpty()) entry.entry_id = newEntryId();
}

void AppInfo::AddPopupConfirmOfflineDats(const QString& session_id, const QString& reservation_no,
                                         const QString& popup_id) {
  // The same confirmation twice tells the server nothing more: it goes out once.
  for (const auto& queued : PopupConfirmOfflineDats)
    if (queued.session_id == session_id && queued.reservation_no == reservation_no && queued.popup_id == popup_id)
      return;
  PopupConfirmOfflineDats.append({session_id, reservation_no, popup_id});
  Save();
}

// There is one slot, so a new log replaces the one before it. Empty text is ignored and cannot
// wipe a log that is waiting.
void AppInfo::SaveErrorLogOffline(const QString& errorLog) {
  if (errorLog.isEmpty()) return;
  ErrorLogOffline = errorLog;
  Save();
}

bool AppInfo::IsApplicant() const {
  return CurrentTicket && CurrentTicket->reservation_user_tell == LoginTel;
}

QDateTime AppInfo::CustomerDatUpdateDate() const {
  const QDateTime recorded = Etc::DateTimeParse(CustomerDatRecorded, QStringLiteral("CustomerDatRecorded"));
  // The minimum value is handed back unchanged: adding an interval would turn the "no date" mark
  // into an ordinary date that callers could no longer recognise.
  if (PinoDateTime::IsMinValue(recorded)) return recorded;
  // Without a controller there is no setting to ask, so the six-month interval applies.
  const bool sevenDays = ScreenController::exists() && ScreenController::instance().useCustomerDatUpdateInterval7Days;
  // These are calendar months, not a fixed number of days: a start on the 31st lands on the last
  // day of a shorter month.
  return sevenDays ? recorded.addDays(7) : recorded.addMonths(6);
}

// Taken by value so that the status can be set to WAIT whatever the caller passed in.
void AppInfo::AddCompletionImgDat(Wire::CompletionImgDat dat) {
  dat.status = qint32(Wire::CompletionImgDat::DLTextureStatus::WAIT);
  CompletionImgDats.append(dat);
  Save();
  debugLine(QStringLiteral("add CompletionImgDats count: %1").arg(CompletionImgDats.size()));
  debugLine(QStringLiteral("add ") + dat.fileName);
}

// Matches by file name alone and removes the first match. Saving and logging are left to
// RemoveAtCompletionImgDat.
void AppInfo::RemoveCompletionImgDat(const Wire::CompletionImgDat& dat) {
  for (qsizetype i = 0; i < CompletionImgDats.size(); ++i) {
    if (CompletionImgDats[i].fileName == dat.fileName) {
      RemoveAtCompletionImgDat(int(i));
      return;
    }
  }
}

void AppInfo::RemoveAtCompletionImgDat(int i) {
  if (i < 0 || i >= CompletionImgDats.size()) return;
  // Copied before the removal, because the log line below still needs the name.
  const QString name = CompletionImgDats[i].fileName;
  CompletionImgDats.removeAt(i);
  Save();
  debugLine(QStringLiteral("remove CompletionImgDats count: %1").arg(CompletionImgDats.size()));
  debugLine(QStringLiteral("remove ") + name);
}

// Writes the status and time as a pair, to the bundle fields or the normal ones, on every match
// withPart finds. Returns false when there is none, and does not save.
bool AppInfo::SetEntrancePart(const QString& reservationNo, const QString& invitationNo, bool isBundle,
                              qint32 status, const QString& time) {
  return withPart(*this, reservationNo, invitationNo,
                  [&](qint32& st, QString& t, qint32& bundleSt, QString& bundleT) {
                    (isBundle ? bundleSt : st) = status;
                    (isBundle ? bundleT : t) = time;
                  });
}

// When this returns false, *status and *time have not been touched.
bool AppInfo::GetEntrancePart(const QString& reservationNo, const QString& invitationNo, bool isBundle,
                              qint32* status, QString* time) const {
  bool first = true;
  return withPart(*this, reservationNo, invitationNo,
                  [&](qint32& st, QString& t, qint32& bundleSt, QString& bundleT) {
                    // withPart goes on after a match, so later ones are dropped here.
                    // AvailableTickets is walked first and therefore wins over UsedTickets.
                    if (!first) return;
                    first = false;
                    *status = isBundle ? bundleSt : st;
                    *time = isBundle ? bundleT : t;
                  });
}

// With true, each pending part is shown as used at its completion time; with false, the status and
// time remembered from before are put back. PendingLiveEntries itself is not changed.
void AppInfo::applyPendingLive(bool entered) {
  for (const auto& entry : PendingLiveEntries)
    for (const auto& part : entry.parts)
      SetEntrancePart(part.reservationNo, part.invitationNo, entry.isBundle,
                      entered ? qint32(Wire::EAdmissionStatus::USED) : part.previousStatus,
                      entered ? part.completionTime : part.previousTime);
}

// Puts the entries known only to this device back over what the ticket lists now say. A part that
// is no longer in the lists is skipped, as the result of SetEntrancePart is not looked at.
void AppInfo::KeepLocalEntries() {
  const qint32 used = qint32(Wire::EAdmissionStatus::USED);
  for (const bool isBundle : {false, true}) {
    for (const auto& entry : isBundle ? BundleOfflineTickets : EntranceOfflineTickets) {
      for (const auto& item : entry.tickets) {
        if (!item.ticket) continue;
        // The null string for a missing invitation counts as empty in withPart, which then picks
        // the ticket's own fields.
        const QString invitationNo = item.invitation ? item.invitation->invitation_reservation_no : QString();
        SetEntrancePart(item.ticket->reservation_no, invitationNo, isBundle, used, item.CompletionTimeOffline);
      }
    }
  }
  // Runs after the queues, so for a seat held by both the pending live time is the one that stays.
  applyPendingLive(true);
}
