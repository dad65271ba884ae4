/*
 * Fills a bundle cell from a ticket and its invitation and decides whether it is greyed out. Set
 * stores its arguments, picks the seat values from one of the two records, derives the texts and
 * then lets CheckDisable judge the status. Greying runs through the virtual Disable, so the
 * selectable cell also drops its selection and check box when the base class disables it. A
 * selectable cell that is still enabled flips its state in Tap and then calls the stored callback.
 */
#include "tickets/TicketBundle.h"

#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/PinoDateTime.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "store/AppInfo.h"
#include "tickets/TicketPeopleHost.h"

namespace {
constexpr qint32 kExchanged = static_cast<qint32>(PinoEnums::TicketBundleStatus::EXCHANGED);
constexpr qint32 kBundleInvalid = static_cast<qint32>(PinoEnums::TicketBundleStatus::INVALID);
}  // namespace

TicketBundle::TicketBundle(QObject* parent)
    : QObject(parent), backgroundColor(PinoColors::SecondaryLight), textColor(PinoColors::TextPrimary) {}

void TicketBundle::Set(const APIRecords::TicketPtr& ticketPtr, const APIRecords::InvitationPtr& inv,
                       const FellowRecord&, InvStatus invStatus, std::function<void()> toggleAct) {
  ticket = ticketPtr;
  invitation = inv;
  ToggleAct = std::move(toggleAct);
  ShareStatus = invStatus;
  if (!ticket) return;
  // Values given through SetWide win; without them each cell works them out for itself.
  if (!wideGiven_) Wide = TicketWide::Of(*ticket);
  isApplicantOwnTicket = invStatus == InvStatus::Applicant;
  isApplicant = ticket->reservation_user_tell == Wide.loginTel;
  // A null second argument makes the ticket the source: so it is for the buyer's own row and for a
  // row without an invitation.
  seat_ = SeatValues::Of(*ticket, isApplicantOwnTicket ? nullptr : invitation.get());
  tagVisible = !seat_.bundle_color.isEmpty();
  if (tagVisible) tagColor = PinoExtensions::ColorWithHex(seat_.bundle_color);
  typeText = seat_.bundle_type.isEmpty() ? LanguageContoller::Get(QStringLiteral("EntryBundleDefaultType"))
                                         : seat_.bundle_type;
  nameText = seat_.bundle_name;
  SetCompletionTime();
  CheckDisable();
  Q_EMIT changed();
}

// Starts from hidden and empty, so a missing time or one that parses to the minimum value leaves
// no line behind.
void TicketBundle::SetCompletionTime() {
  completionVisible = false;
  completionText.clear();
  if (!seat_.bundle_completion_time.isEmpty()) {
    const QDateTime t =
        Etc::DateTimeParse(seat_.bundle_completion_time, QStringLiteral("TicketBundle.completion"));
    if (!PinoDateTime::IsMinValue(t)) {
      completionText = QStringLiteral("引換時間：") + PinoExtensions::ToTicketPattern(t);
      completionVisible = true;
    }
  }
  Q_EMIT changed();
}

bool TicketBundle::HasEntered() const {
  return seat_.bundle_status == kExchanged;
}

// The first matching case decides: handed out, exchanged, masked, the buyer's view of a companion
// row, then invalid or revoked. An exchanged bundle on a masked ticket therefore gets the used
// mark, not the expired one. The ticket must be set.
void TicketBundle::CheckDisable() {
  const auto& t = *ticket;
  const bool masked = Wide.masked;
  const qint32 s = seat_.bundle_status;
  // A pending hand-over counts unless the ticket is in an accident; a finished one counts just for
  // the buyer.
  const bool handedOut = (ShareStatus == InvStatus::TempRegistred && !t.IsInAccident) ||
                         (isApplicant && ShareStatus == InvStatus::Registered);
  if (handedOut) {
    DisableAndEtc(s == kExchanged, false);
    return;
  }
  if (s == kExchanged) {
    DisableAndEtc(true, false);
    return;
  }
  if (masked) {
    DisableAndEtc(false, true);
    return;
  }
  // Both branches return even when they disable nothing, so the last status test does not reach
  // these rows.
  if (isApplicant && !isApplicantOwnTicket) {
    if (t.admission_type == +APIRecords::EAdmissionTypes::SINGLE) {
      if (!t.IsInAccident) Disable();
      return;
    }
    if (t.admission_type == +APIRecords::EAdmissionTypes::BATCH && t.user_info_flag == 1) {
      if (!(t.IsInAccident || (host && host->IsFellowApprovalMode()))) Disable();
      return;
    }
  }
  if (s == kBundleInvalid || t.Revoked) Disable();
}

// Shows at most one mark: used wins, otherwise expired follows isMask. Plain Disable leaves both
// marks as they were.
void TicketBundle::DisableAndEtc(bool used, bool isMask) {
  Disable();
  if (used) {
    SetCompletionTime();
    usedIconVisible = true;
    expiredIconVisible = false;
  } else {
    usedIconVisible = false;
    expiredIconVisible = isMask;
  }
  Q_EMIT changed();
}

void TicketBundle::Disable() {
  Disabled = true;
  backgroundColor = PinoColors::SecondaryLightDark;
  Q_EMIT changed();
}

QString TicketBundle::accessibleName() const {
  QStringList parts{typeText, nameText};
  if (completionVisible) parts << completionText;
  if (usedIconVisible) parts << QStringLiteral("引換済み");
  if (expiredIconVisible) parts << QStringLiteral("有効期限切れ");
  if (Selected) parts << QStringLiteral("選択中");
  parts.removeAll(QString());
  return parts.join(QStringLiteral("、"));
}

// ------------------------------------------------------------ selectable

void TicketBundleSelectable::Set(const APIRecords::TicketPtr& ticketPtr, const APIRecords::InvitationPtr& inv,
                                 const FellowRecord& fellow, InvStatus invStatus,
                                 std::function<void()> toggleAct) {
  // Must come before the base Set, which may end in Disable and hide the check box again.
  checkBoxVisible = true;
  TicketBundle::Set(ticketPtr, inv, fellow, invStatus, std::move(toggleAct));
}

void TicketBundleSelectable::Disable() {
  TicketBundle::Disable();
  Selected = false;
  checkVisible = false;
  checkBoxVisible = false;
  // Toggle may have left white text from a selection.
  textColor = PinoColors::TextPrimary;
  Q_EMIT changed();
}

// Sends no signal and leaves the text colour alone; Toggle does both afterwards.
void TicketBundleSelectable::Select() {
  Selected = true;
  backgroundColor = PinoColors::Secondary;
  checkVisible = true;
}

void TicketBundleSelectable::Deselect() {
  Selected = false;
  backgroundColor = PinoColors::SecondaryLight;
  textColor = PinoColors::TextPrimary;
  checkVisible = false;
}

void TicketBundleSelectable::Toggle() {
  if (Selected)
    Deselect();
  else
    Select();
  textColor = Selected ? PinoColors::White : PinoColors::TextPrimary;
  Q_EMIT changed();
}

void TicketBundleSelectable::Tap() {
  if (Disabled) return;
  // Toggled first, so the callback sees the new Selected.
  Toggle();
  if (ToggleAct) ToggleAct();
}
