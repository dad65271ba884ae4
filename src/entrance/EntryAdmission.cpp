#include "entrance/EntryAdmission.h"

#include <QRandomGenerator>

#include "net/API.h"

namespace {

constexpr qint32 kUsed = qint32(Wire::EAdmissionStatus::USED);

QString invitationNoOf(const AppInfo::EntrancePerson& row) {
  return row.invitation ? row.invitation->invitation_reservation_no : QString();
}

QString newLiveId() {
  return QStringLiteral("live-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

}  // namespace

EntryAdmission::EntryAdmission(QObject* parent) : QObject(parent) {}

EntryAdmission& EntryAdmission::instance() {
  static EntryAdmission* admission = new EntryAdmission();
  return *admission;
}

void EntryAdmission::setClient(API* api) {
  api_ = api;
}

API& EntryAdmission::client() const {
  return api_ ? *api_ : API::instance();
}

QString EntryAdmission::ReservationIds(const QList<AppInfo::EntrancePerson>& rows) {
  QStringList ids;
  for (const auto& row : rows)
    if (row.ticket) ids << AppInfo::EntranceItemKey(*row.ticket, row.invitation.get());
  return ids.join(QLatin1Char(','));
}

QString EntryAdmission::AccidentMode(bool inAccident, bool fellowApprovalMode,
                                     const QList<AppInfo::EntrancePerson>& rows) {
  if (inAccident) return QStringLiteral("1");
  if (fellowApprovalMode)
    for (const auto& row : rows)
      if (row.invitation) return QStringLiteral("2");
  return QStringLiteral("0");
}

QString EntryAdmission::Admit(const SwipeValues& values) {
  AppInfo& info = AppInfo::instance();
  Admission a;
  a.values = values;
  for (const auto& row : values.rows) {
    if (!row.ticket) continue;
    AppInfo::PendingPart part;
    part.reservationNo = row.ticket->reservation_no;
    part.invitationNo = invitationNoOf(row);
    part.completionTime = values.completionTime;
    if (!info.GetEntrancePart(part.reservationNo, part.invitationNo, values.isBundle, &part.previousStatus,
                              &part.previousTime))
      continue;
    a.parts.append(part);
  }
  if (a.parts.isEmpty()) return {};
  for (const auto& part : a.parts)
    info.SetEntrancePart(part.reservationNo, part.invitationNo, values.isBundle, kUsed, part.completionTime);

  QString id;
  quint64 saved = 0;
  if (values.offlineCapable) {
    // The marks and the queued entry reach the disk in one save, and the
    // request leaves only once that save is there: whatever happens next,
    // the entry the server may hear of is uploaded again at the next start.
    id = info.QueueEntranceOffline(values.rows, values.isBundle, values.isFellowApprovalMode,
                                   values.accidentMode.toInt(), values.completionTime);
    saved = info.Save();
    if (id.isEmpty()) return {};  // every seat was queued already; the chain sends them
    client().SetEntryInFlight(id, true);
  } else {
    id = newLiveId();
    info.PendingLiveEntries.append({id, values.isBundle, a.parts});
  }
  pending_.emplace(id, std::move(a));
  if (!values.offlineCapable) {
    // Nothing of it is on disk before the server's 200.
    send(id);
    return id;
  }
  QPointer<EntryAdmission> self(this);
  // A save that failed leaves the entry in memory only, as before the swipe
  // was stored at all: it is sent all the same, so the holder is not stopped
  // at the gate by the phone's storage.
  AppInfo::WhenSaved(saved, [self, id](bool) {
    if (self) self->send(id);
  });
  return id;
}

void EntryAdmission::send(const QString& id) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const SwipeValues& values = it->second.values;
  QPointer<EntryAdmission> self(this);
  client().CompletionReportingGate(!values.isBundle, AppInfo::instance().SessionId,
                                   ReservationIds(values.rows), values.completionTime, values.accidentMode,
                                   [self, id](const API::Response& answer) {
                                     if (self) self->settle(id, answer.status_cd);
                                   });
  Q_EMIT requestSent(id);
}

void EntryAdmission::rollBack(const Admission& a) {
  AppInfo& info = AppInfo::instance();
  for (const auto& part : a.parts)
    info.SetEntrancePart(part.reservationNo, part.invitationNo, a.values.isBundle, part.previousStatus,
                         part.previousTime);
}

void EntryAdmission::settle(const QString& id, int statusCd) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const Admission a = std::move(it->second);
  pending_.erase(it);
  AppInfo& info = AppInfo::instance();
  Outcome outcome = Outcome::RolledBack;
  if (a.values.offlineCapable) {
    client().SetEntryInFlight(id, false);
    if (!API::IsDefiniteEntryAnswer(statusCd)) {
      outcome = statusCd == API::GateBlocked ? Outcome::Blocked : Outcome::Queued;
    } else {
      info.RemoveOfflineEntry(id);
      if (statusCd == 200) {
        outcome = Outcome::Entered;
      } else {
        // The server refused the seats for their state: they are not entered here.
        rollBack(a);
      }
      info.Save();
    }
  } else {
    info.PendingLiveEntries.removeIf([&id](const AppInfo::PendingLiveEntry& e) { return e.id == id; });
    if (statusCd == 200) {
      // A refresh may have replaced the lists meanwhile: mark the fresh records.
      for (const auto& part : a.parts)
        info.SetEntrancePart(part.reservationNo, part.invitationNo, a.values.isBundle, kUsed,
                             part.completionTime);
      info.Save();
      outcome = Outcome::Entered;
    } else {
      rollBack(a);
      outcome = statusCd == API::GateBlocked ? Outcome::Blocked : Outcome::RolledBack;
    }
  }
  Q_EMIT answered(id, statusCd, outcome, a.values.isBundle);
}
