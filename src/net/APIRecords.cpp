#include "net/APIRecords.h"

namespace Wire {

bool ResponseInvitation::ValidAdmissionStatus() const {
  return status != +EAdmissionStatus::INVALID && status != +EAdmissionStatus::RESALE &&
         status != +EAdmissionStatus::RESALED;
}

bool ResponseTicket::IsPerformanceTypeStandard() const {
  return performance_type.isEmpty() || performance_type == QLatin1String("0");
}

QString ResponseTicket::ExAppShortName() const {
  if (!external_app_short_nm.isEmpty()) return external_app_short_nm;
  if (!external_app_nm.isEmpty()) return external_app_nm;
  return QString();
}

const ResponseFellow* ResponseTicket::GetFellowByInvitation(const ResponseInvitation* inv) const {
  return inv ? GetFellowByInvReservationNo(inv->invitation_reservation_no) : nullptr;
}

const ResponseFellow* ResponseTicket::GetFellowByInvReservationNo(const QString& num) const {
  if (num.isEmpty()) return nullptr;
  for (const auto& f : fellow) {
    if (f.invitation_reservation_no == num) return &f;
  }
  return nullptr;
}

const ResponseFellow* ResponseTicket::GetFellowByTel(const QString& tel) const {
  // An empty number matches nobody, not a fellow whose number is also empty.
  if (tel.isEmpty()) return nullptr;
  for (const auto& f : fellow) {
    if (f.fellow_user_tell == tel) return &f;
  }
  return nullptr;
}

TicketPtr ResponseTicket::FirstWithReservationNo(const TicketList& list, const QString& reservationNo) {
  for (const auto& t : list) {
    if (t && t->reservation_no == reservationNo) return t;
  }
  return nullptr;
}

QString TicketInvitation::EntranceStatus() const {
  if (invitation) return QString::number(invitation->status);
  return ticket ? QString::number(ticket->status) : QString::number(0);
}

void TicketInvitation::NoneForEmptyInvitation(TicketInvitation& item) {
  if (item.invitation && item.invitation->invitation_reservation_no.isEmpty()) item.invitation.reset();
}

}  // namespace Wire
