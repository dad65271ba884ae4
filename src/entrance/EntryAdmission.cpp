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
  if (values.offlineCapable) {
    // The marks and the queued entry reach the disk in one save, before the
    // request leaves: whatever happens next, the entry is uploaded.
    id = info.QueueEntranceOffline(values.rows, values.isBundle, values.isFellowApprovalMode,
                                   values.accidentMode.toInt(), values.completionTime);
    info.Save();
    if (id.isEmpty()) return {};  // every seat was queued already; the chain sends them
    client().SetEntryInFlight(id, true);
  } else {
    id = newLiveId();
    info.PendingLiveEntries.append({id, values.isBundle, a.parts});
  }
  const QString ids = ReservationIds(values.rows);
  pending_.emplace(id, std::move(a));
  QPointer<EntryAdmission> self(this);
  client().CompletionReportingGate(!values.isBundle, info.SessionId, ids, values.completionTime,
                                   values.accidentMode, [self, id](const API::Response& answer) {
                                     if (self) self->settle(id, answer.status_cd);
                                   });
  return id;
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
