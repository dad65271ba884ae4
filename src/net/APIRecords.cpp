/*
 * Turns the texts and numbers held in the wire records into dates, lookups and verdicts. The
 * records keep dates as text, and each accessor parses that text again when called, so a changed
 * field takes effect at once and no parsed copy can go stale. Overloads without a phone number
 * take AppInfo's LoginTel and run the same code as those with one. Fellow lookups return pointers
 * into the ticket's own list, while the ticket lookup returns a shared pointer that the caller may
 * keep.
 */
#include "net/APIRecords.h"

#include "core/Etc.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/ScreenDebugLog.h"
#include "store/AppInfo.h"

namespace Wire {
namespace {

// QLatin1String only views the characters of field, so the label must outlive the call; the
// callers here pass literals.
QDateTime Parse(const QString& text, const char* field) {
  return Etc::DateTimeParse(text, QLatin1String(field));
}

QString DayPart(const QString& dateTime) {
  // "2024-05-01 00:00:00" has its first space at index 10 and gives "2024-05-01"; text without a
  // space comes back whole.
  const qsizetype space = dateTime.indexOf(QLatin1Char(' '));
  return space < 0 ? dateTime : dateTime.left(space);
}

// Lists what is accepted (0, 2 and 7), so an unknown number is not live. This is narrower than
// ValidAdmissionStatus, which also lets the payment-return states 3 to 5 through.
bool IsLiveStatus(qint32 status) {
  return status == +EAdmissionStatus::OPEN || status == +EAdmissionStatus::USED ||
         status == +EAdmissionStatus::RESALE_UNSET;
}

}  // namespace

bool ResponseInvitation::ValidAdmissionStatus() const {
  return status != +EAdmissionStatus::INVALID && status != +EAdmissionStatus::RESALE &&
         status != +EAdmissionStatus::RESALED;
}

QDateTime ResponseTicket::PerformanceStartDate() const {
  return Parse(performance_start_day, "performance_start_day");
}
QDateTime ResponseTicket::PerformanceEndDate() const {
  return Parse(performance_end_day, "performance_end_day");
}
QDateTime ResponseTicket::PerformanceDate() const {
  return Parse(performance_day, "performance_day");
}
QDateTime ResponseTicket::SeatSchedule() const {
  return Parse(seat_schedule, "seat_schedule");
}
// performance_day travels as a full date-time text; joined with a time of
// day as it stands ("2024-05-01 00:00:00 17:30") it would read as no date at
// all and close admission, so only its day part is the base.
QDateTime ResponseTicket::AdmissionStartTime() const {
  return Etc::DateTimeParseDay24h(DayPart(performance_day), admission_start_time);
}
QDateTime ResponseTicket::AdmissionEndTime() const {
  return Etc::DateTimeParseDay24h(DayPart(performance_day), admission_end_time);
}

bool ResponseTicket::IsPerformanceToday() const {
  const QDateTime day = PerformanceDate();
  // The minimum date is refused before the comparison with today.
  if (PinoDateTime::IsMinValue(day)) return false;
  return day == Etc::DateTimeToday();
}

PinoEnums::DistributionType ResponseTicket::GetDistributionType(const QString& loginTel) const {
  using DT = PinoEnums::DistributionType;
  // The rules run in a lambda called on the spot, so whichever return is taken, the verdict passes
  // through the one log line below.
  const auto verdict = [&]() {
    // Anyone but the applicant handles a single seat, whatever the flags say; the two numbers are
    // compared as exact text.
    if (reservation_user_tell != loginTel) return DT::Invi_One;
    if (invitation_flag != 1) {
      for (const auto& inv : invitation) {
        // One live companion ticket is enough for a batch; null entries are skipped.
        if (inv && IsLiveStatus(inv->status)) return DT::NoInvi_Batch;
      }
      return DT::NoInvi_One;
    }
    if (invitation.isEmpty()) return DT::Invi_One;
    bool undistributed = false;
    for (const auto& inv : invitation) {
      // A seat is still to be handed out when it has no phone number and is live. With bundle 1, a
      // seat with status 0 but bundle_status 2 is passed over; with bundle 0 the same seat counts.
      if (inv && inv->invitation_user_tell.isEmpty() && IsLiveStatus(inv->status) &&
          !(bundle == 1 && inv->bundle_status == 2)) {
        undistributed = true;
        break;
      }
    }
    if (!undistributed) return DT::Invi_One;
    // SINGLE is decided before user_info_flag is looked at; any other admission type goes on to
    // the batch verdicts.
    if (admission_type == +EAdmissionTypes::SINGLE) return DT::Invi_Single;
    return user_info_flag == 1 ? DT::Invi_Batch_UsrInfo : DT::Invi_Batch_NoUsrInfo;
  }();
  ScreenDebugLog::instance().Write(QStringLiteral("-- DistributionType: ") + PinoEnums::Name(verdict));
  return verdict;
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
  // f must stay a reference: &f then points at the element in the ticket's list, not at a loop
  // copy. The first match wins.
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

const ResponseFellow* ResponseTicket::GetFellowByTel() const {
  return GetFellowByTel(AppInfo::instance().LoginTel);
}

PinoEnums::DistributionType ResponseTicket::GetDistributionType() const {
  return GetDistributionType(AppInfo::instance().LoginTel);
}

TicketPtr ResponseTicket::FirstWithReservationNo(const TicketList& list, const QString& reservationNo) {
  for (const auto& t : list) {
    if (t && t->reservation_no == reservationNo) return t;
  }
  return nullptr;
}

QDateTime ResponsePopup::LastDisplayedDate() const {
  return Parse(last_displayed_day, "ResponsePopup.last_displayed_day");
}
void ResponsePopup::SetLastDisplayedDate(const QDateTime& date) {
  // Dropping the time makes 18:45 and 09:00 of one day store the same text.
  last_displayed_day = PinoExtensions::ToServerPattern(PinoExtensions::DayZero(date));
}
QDateTime ResponsePopup::StartDisplayDate() const {
  return Parse(schedule_display_startdatetime, "ResponsePopup.schedule_display_startdatetime");
}
QDateTime ResponsePopup::EndDisplayDate() const {
  return Parse(schedule_display_enddatetime, "ResponsePopup.schedule_display_enddatetime");
}
qint32 ResponsePopup::TimingToDisplay() const {
  bool ok = false;
  // Empty text fails the conversion too. A number is returned without a check against the enum.
  const qint32 value = timing_to_display.toInt(&ok);
  return ok ? value : static_cast<qint32>(PinoEnums::PerformancePopupTiming::Startup_PreEnter);
}

QDateTime ResalePeriods::StartTime() const {
  return Parse(start_time, "ResalePeriods.start_time");
}
QDateTime ResalePeriods::EndTime() const {
  return Parse(end_time, "ResalePeriods.end_time");
}
QDateTime ResalePeriods::AnnounceTime() const {
  return Parse(announce_time, "ResalePeriods.announce_time");
}

QDateTime AccidentDat::EndDate() const {
  return Parse(end_time, "AccidentDat.end_time");
}
QDateTime CompletionImgDat::LastUpdate() const {
  return Parse(lastUpdateStr, "CompletionImgDat.lastUpdateStr");
}

QString TicketInvitation::EntranceStatus() const {
  if (invitation) return QString::number(invitation->status);
  return ticket ? QString::number(ticket->status) : QString::number(0);
}

void TicketInvitation::NoneForEmptyInvitation(TicketInvitation& item) {
  // Drops only this item's reference. A blank invitation has status 0, so without the reset
  // EntranceStatus would give "0" for an applicant's ticket whose status is 2.
  if (item.invitation && item.invitation->invitation_reservation_no.isEmpty()) item.invitation.reset();
}

}  // namespace Wire
