/*
 * Turns a ticket, its invitation and the companion's record into one row of the people list, with
 * variants for selecting on entry and for handing tickets out. The base Set copies the inputs,
 * takes the seat values from the ticket or the invitation and derives texts and visibility flags.
 * Each variant calls it first and then applies its own rules, because those read the copied seat
 * values, the ticket-wide values and the share status. Rules run in a fixed order and mostly stop
 * at the first match, so moving a test changes which one wins. The QR text is built on demand from
 * the same copied values.
 */
#include "tickets/TicketItem.h"

#include <QPointer>

#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/PinoDateTime.h"
#include "core/PinoEnums.h"
#include "core/PinoExtensions.h"
#include "core/ScreenController.h"
#include "platform/BindingAndroidIos.h"
#include "store/AppInfo.h"
#include "tickets/TicketPeopleHost.h"

using Ticket = APIRecords::ResponseTicket;
using Invitation = APIRecords::ResponseInvitation;
using Status = APIRecords::EAdmissionStatus;

namespace {

constexpr qint32 kUsed = +Status::USED;
constexpr qint32 kInvalid = +Status::INVALID;

QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

// "入場時間：2026/12/23 18:05:00" from a stored time; empty when it does not parse.
QString timeLine(const QString& label, const QString& stored, const char* what) {
  // A missing time and one that parses to the minimum value both give an empty line, which callers
  // take as hidden.
  if (stored.isEmpty()) return {};
  const QDateTime t = Etc::DateTimeParse(stored, QString::fromLatin1(what));
  if (PinoDateTime::IsMinValue(t)) return {};
  return label + PinoExtensions::ToTicketPattern(t);
}

}  // namespace

// All values come from one record and are never mixed: an invitation with an empty gate gives an
// empty gate, even if the ticket has one. A new field has to be copied in both branches.
SeatValues SeatValues::Of(const Ticket& t, const Invitation* inv) {
  SeatValues v;
  if (inv) {
    v.seat_type_name = inv->seat_type_name;
    v.ticket_type_name = inv->ticket_type_name;
    v.gate = inv->gate;
    v.seat_area = inv->seat_area;
    v.seat_no = inv->seat_no;
    v.price = inv->price;
    v.completion_time = inv->completion_time;
    v.status = inv->status;
    v.bundle_type = inv->bundle_type;
    v.bundle_name = inv->bundle_name;
    v.bundle_status = inv->bundle_status;
    v.bundle_completion_time = inv->bundle_completion_time;
    v.bundle_color = inv->bundle_color;
    v.ticket_info = inv->ticket_info;
  } else {
    v.seat_type_name = t.seat_type_name;
    v.ticket_type_name = t.ticket_type_name;
    v.gate = t.gate;
    v.seat_area = t.seat_area;
    v.seat_no = t.seat_no;
    v.price = t.price;
    v.completion_time = t.completion_time;
    v.status = t.status;
    v.bundle_type = t.bundle_type;
    v.bundle_name = t.bundle_name;
    v.bundle_status = t.bundle_status;
    v.bundle_completion_time = t.bundle_completion_time;
    v.bundle_color = t.bundle_color;
    v.ticket_info = t.ticket_info;
  }
  return v;
}

// These values depend on the ticket, the login and the time, not on the row, so one result can
// serve all rows of a ticket. It is a snapshot and does not follow the clock afterwards.
TicketWide TicketWide::Of(const Ticket& t) {
  TicketWide w;
  w.loginTel = AppInfo::instance().LoginTel;
  w.masked = PinoExtensions::IsMaskPrivacyProtectionByDate(t);
  w.distribution = t.GetDistributionType(w.loginTel);
  w.availability = PinoExtensions::GetTimeAvailability(t);
  const QDateTime last = t.IsPerformanceTypeStandard() ? t.PerformanceDate() : t.PerformanceEndDate();
  // Strictly later, so a last day equal to today is not past yet.
  w.pastLastDay = Etc::DateTimeToday() > last;
  return w;
}

TicketItem::TicketItem(QObject* parent)
    : QObject(parent),
      ShareStatusColor(PinoColors::PrimaryDark),
      backgroundColor(PinoColors::White),
      textColor(PinoColors::TextPrimary) {}

QString TicketItem::FormatPrice(qint32 price) {
  // Widened first, because negating the smallest 32-bit value would overflow.
  const qint64 value = price;
  QString digits = QString::number(value < 0 ? -value : value);
  // Works from the right, so earlier insertions do not shift later positions: 1234567 gets a comma
  // at 4, then at 1, giving 1,234,567. With three digits the position starts at 0 and no comma is
  // added.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return (value < 0 ? QStringLiteral("-") : QString()) + digits + QStringLiteral("円");
}

void TicketItem::Set(const APIRecords::TicketPtr& ticketPtr, const APIRecords::InvitationPtr& inv,
                     const FellowRecord& fellowRec, InvStatus invStatus, int rowIndex, TicketAttach,
                     std::function<void()> toggleAct) {
  // Cleared before the null test, so a reused cell given no ticket does not keep the last person's
  // texts.
  ZashuText.clear();
  gateText.clear();
  seatText.clear();
  userNameText.clear();
  userTelText.clear();
  priceText.clear();
  completionText.clear();
  ticket = ticketPtr;
  invitation = inv;
  fellow = fellowRec;
  InvStatusValue = invStatus;
  index = rowIndex;
  ToggleAct = std::move(toggleAct);
  if (!ticket) {
    Q_EMIT changed();
    return;
  }
  const Ticket& t = *ticket;
  // Needed before the lines below, which compare phone numbers and read the mask and distribution
  // from it.
  if (!wideGiven_) Wide = TicketWide::Of(t);
  if (t.admission_link == QLatin1String("1")) IsQR = true;
  isApplicantOwnTicket = invStatus == InvStatus::Applicant;
  isApplicant = t.reservation_user_tell == Wide.loginTel;
  // The buyer's own row reads the ticket; other rows read their invitation, or the ticket when
  // there is none.
  seat_ = SeatValues::Of(t, isApplicantOwnTicket ? nullptr : invitation.get());
  masked_ = Wide.masked;

  SetIcon(invStatus);
  ZashuText = seat_.seat_type_name + QChar(0x3000) + seat_.ticket_type_name;
  zashuVisible = !ZashuText.isEmpty();
  tagVisible = !t.ticket_bar_color.isEmpty();
  if (tagVisible) tagColor = PinoExtensions::ColorWithHex(t.ticket_bar_color);
  SetSeatNumber();
  setUserLines();
  priceVisible = t.price_displayed_flag == 1;
  if (priceVisible) priceText = FormatPrice(seat_.price);
  SetCompletionTime();
  Q_EMIT changed();
}

// A companion's name needs an invitation with a phone number and a named fellow record, while the
// phone line depends on a non-zero fellow status alone. Masking lowers the visibility flags but
// leaves the texts filled, so code that passes them on has to check the flags, as Select does.
void TicketItem::setUserLines() {
  const Ticket& t = *ticket;
  if (!isApplicantOwnTicket) {
    if (invitation && !invitation->invitation_user_tell.isEmpty() && fellow &&
        !fellow->fellow_user_name.isEmpty())
      userNameText = fellow->fellow_user_name + QStringLiteral("様");
    if (fellow && fellow->fellow_user_status != 0) userTelText = fellow->fellow_user_tell;
    userTelVisible = fellow && fellow->fellow_user_status != 0;
  } else {
    if (!t.reservation_user_name.isEmpty()) userNameText = t.reservation_user_name + QStringLiteral("様");
    userTelText = t.reservation_user_tell;
    userTelVisible = true;
  }
  userNameVisible = !masked_ && !userNameText.isEmpty();
  if (masked_) userTelVisible = false;
}

// The given status is stored unchanged for the button and disable rules, while the icon may
// differ: an invitation addressed to the logged-in number is shown as the user's own.
void TicketItem::SetIcon(InvStatus invStatus) {
  InvStatusValue = invStatus;
  InvStatus shown = invStatus;
  if (invitation && invitation->invitation_user_tell == Wide.loginTel) shown = InvStatus::Applicant;
  SetShareIcon(shown, Selected);
}

// An unregistered row has two looks, chosen by the distribution type: the two batch types
// Invi_Batch_NoUsrInfo and NoInvi_Batch get the fellow label, others the not-done label. A status
// without its own case is shown as the user's own ticket.
void TicketItem::SetShareIcon(InvStatus status, bool isSelected) {
  using DT = PinoEnums::DistributionType;
  switch (status) {
    case InvStatus::UnRegistered: {
      // Without a ticket the wide values may never have been filled, so a fixed type stands in.
      const DT type = ticket ? Wide.distribution : DT::Invi_One;
      if (type == DT::Invi_Batch_NoUsrInfo || type == DT::NoInvi_Batch) {
        shareText = text("TicketShareFellow");
        ShareStatusColor = PinoColors::Orange;
      } else {
        shareText = text("TicketShareNotDone");
        ShareStatusColor = PinoColors::Accent;
      }
      break;
    }
    case InvStatus::TempRegistred:
      shareText = text("TicketShareDuring");
      ShareStatusColor = PinoColors::Secondary;
      break;
    case InvStatus::Registered:
      shareText = text("TicketShareDone");
      ShareStatusColor = PinoColors::TextSecondary;
      break;
    default:
      shareText = text("TicketShareOwn");
      ShareStatusColor = PinoColors::PrimaryDark;
      break;
  }
  SetShareIconColor(isSelected);
}

// Selected has to be set before this call, since the argument has no effect on the colours.
void TicketItem::SetShareIconColor(bool isSelected) {
  (void)isSelected;  // the colour getters read Selected
  Q_EMIT changed();
}

// Swaps with shareTextColor on selection: white on the status colour becomes the status colour on
// white.
QColor TicketItem::shareColor() const {
  return Selected ? PinoColors::White : ShareStatusColor;
}

QColor TicketItem::shareTextColor() const {
  return Selected ? ShareStatusColor : PinoColors::White;
}

// Judged by the row's own record, so a companion's row follows the invitation's status and not the
// ticket's.
bool TicketItem::HasEntered() const {
  return ticket && seat_.status == kUsed;
}

// Root and accident tickets show their seats at once. Otherwise partition "1" shows them, "2"
// shows them after this row has entered, and other non-empty values wait for
// is_seat_schedule_show. An empty partition keeps them hidden. Run it again after that flag
// changes, because the texts are stored here.
void TicketItem::SetSeatNumber() {
  if (!ticket) return;
  const Ticket& t = *ticket;
  const QString& partition = t.seat_partition;
  bool show = t.is_root || t.IsInAccident;
  if (!show && !partition.isEmpty()) {
    show = partition == QLatin1String("1") || (partition == QLatin1String("2") && HasEntered()) ||
           t.is_seat_schedule_show;
  }
  if (show) {
    gateText = seat_.gate;
    gateVisible = !gateText.isEmpty();
    QString area = seat_.seat_area;
    while (!area.isEmpty() && area.front().isSpace()) area.remove(0, 1);
    // The leading spaces go after joining as well: an empty area with seat 12 first gives two
    // spaces and 12, then just 12.
    seatText = area + QStringLiteral("  ") + seat_.seat_no;
    while (!seatText.isEmpty() && seatText.front().isSpace()) seatText.remove(0, 1);
    seatVisible = !seatText.isEmpty();
  } else {
    gateText.clear();
    seatText.clear();
    gateVisible = seatVisible = false;
  }
  Q_EMIT changed();
}

// Reads the row's copied time, so it can be repeated without another Set.
void TicketItem::SetCompletionTime() {
  completionVisible = false;
  completionText =
      timeLine(QStringLiteral("入場時間："), seat_.completion_time, "TicketItem.completion_time");
  completionVisible = !completionText.isEmpty();
  Q_EMIT changed();
}

// A companion's row answers with the invitation's own reservation number; the buyer's row and a
// row without an invitation use the ticket's.
QString TicketItem::ReservationNo() const {
  if (isApplicantOwnTicket || !invitation) return ticket ? ticket->reservation_no : QString();
  return invitation->invitation_reservation_no;
}

// A pending hand-over counts for any viewer unless the ticket is in an accident. A finished one
// counts just for the buyer, so the companion who received the ticket is not locked out by this
// test.
bool TicketItem::HandedOutToOther() const {
  if (!ticket) return false;
  return (InvStatusValue == InvStatus::TempRegistred && !ticket->IsInAccident) ||
         (isApplicant && InvStatusValue == InvStatus::Registered);
}

// Applies to companion rows seen by the buyer. SINGLE tickets are held back unless in an accident;
// BATCH tickets with user_info_flag 1 are also released when the host is in fellow approval mode.
// A BATCH row with flag 1, no accident and no host is thus held back. The ticket must be set.
bool TicketItem::HeldBackForBuyer() const {
  const Ticket& t = *ticket;
  if (!isApplicant || isApplicantOwnTicket) return false;
  if (t.admission_type == +APIRecords::EAdmissionTypes::SINGLE) return !t.IsInAccident;
  if (t.admission_type == +APIRecords::EAdmissionTypes::BATCH && t.user_info_flag == 1)
    return !(t.IsInAccident || (host && host->IsFellowApprovalMode()));
  return false;
}

QString TicketItem::accessibleName() const {
  QStringList parts;
  if (index > 0) parts << QStringLiteral("%1枚目").arg(index);
  // Trimming also removes the ideographic space between the two names, so two empty names leave an
  // empty part that is dropped below.
  if (zashuVisible) parts << ZashuText.trimmed();
  QStringList place;
  if (gateVisible) place << gateText;
  if (seatVisible) place << seatText;
  if (!place.isEmpty()) parts << place.join(QLatin1Char(' '));
  if (userNameVisible) parts << userNameText;
  if (priceVisible) parts << priceText;
  parts << shareText;
  if (completionVisible) parts << completionText;
  if (enteredIconVisible) parts << QStringLiteral("入場済み");
  if (Selected) parts << QStringLiteral("選択中");
  parts.removeAll(QString());
  return parts.join(QStringLiteral("、"));
}

// ------------------------------------------------------------ selectable cell

void TicketItemSelectable::Set(const APIRecords::TicketPtr& ticketPtr, const APIRecords::InvitationPtr& inv,
                               const FellowRecord& fellowRec, InvStatus invStatus, int rowIndex,
                               TicketAttach type, std::function<void()> toggleAct) {
  TicketItem::Set(ticketPtr, inv, fellowRec, invStatus, rowIndex, type, std::move(toggleAct));
  qrAreaVisible = false;
  faceBackgroundColor = PinoColors::White;
  // Runs after the base Set, since it needs the copied status and dereferences the ticket.
  if (ticket) CheckDisable();
  Q_EMIT changed();
}

// The order matters: time availability first, then hand-over, then entry, then the buyer's
// companion rows and last an invalid status. QR rows that have entered are not disabled by the
// hand-over and entry steps, so they can still be selected to show their code.
void TicketItemSelectable::CheckDisable() {
  const Ticket& t = *ticket;
  const bool entered = HasEntered();
  enteredIconVisible = !IsQR && entered;
  if (Wide.availability == PinoEnums::TimeAvailability::Disable) {
    DisableAndEtc(enteredIconVisible);
    return;
  }
  if (HandedOutToOther()) {
    if (entered) {
      if (!IsQR) DisableAndEtc(true);
    } else {
      DisableAndEtc(false);
    }
    return;
  }
  if (entered) {
    if (!IsQR) DisableAndEtc(true);
    return;
  }
  const bool isBuyersCompanionRow = isApplicant && !isApplicantOwnTicket;
  const bool singleOrApprovalBatch =
      isBuyersCompanionRow &&
      (t.admission_type == +APIRecords::EAdmissionTypes::SINGLE ||
       (t.admission_type == +APIRecords::EAdmissionTypes::BATCH && t.user_info_flag == 1));
  // Returns whether or not the row is held back, so the invalid test below is not reached for
  // these rows.
  if (singleOrApprovalBatch) {
    if (HeldBackForBuyer()) DisableAndEtc(false);
    return;
  }
  if (seat_.status == kInvalid) DisableAndEtc(false);
}

// Also takes back a selection made earlier, including its text colour. The used mark is left alone
// on QR rows.
void TicketItemSelectable::DisableAndEtc(bool showUsedObj) {
  Disabled = true;
  Selected = false;
  checkVisible = false;
  checkBoxVisible = false;
  textColor = PinoColors::TextPrimary;
  backgroundColor = PinoColors::Background;
  faceBackgroundColor = PinoColors::Background;
  SetCompletionTime();
  if (!IsQR) enteredIconVisible = showUsedObj;
  Q_EMIT changed();
}

bool TicketItemSelectable::TicketUsed() const {
  return seat_.status == kUsed;
}

bool TicketItemSelectable::BundleUsed() const {
  return seat_.bundle_status == static_cast<qint32>(PinoEnums::TicketBundleStatus::EXCHANGED);
}

void TicketItemSelectable::Select() {
  if (!ticket || BindingAndroidIos::IsCaptured()) return;
  // Worked out anew instead of read from Wide, because the availability may have changed since
  // Set.
  if (PinoExtensions::GetTimeAvailability(*ticket) != PinoEnums::TimeAvailability::Available) return;
  // The row looks selected before the QR screen opens; without a QR code or a host, selecting ends
  // here.
  SuperficialSelect();
  if (!IsQR || !host) return;
  QrTicketTexts texts;
  texts.zashu = ZashuText;
  texts.gate = gateText;
  texts.seat = seatText;
  // Hidden lines are passed as empty, which keeps masked names and phone numbers off the QR
  // screen.
  texts.userName = userNameVisible ? userNameText : QString();
  texts.userTel = userTelVisible ? userTelText : QString();
  texts.price = priceVisible ? priceText : QString();
  texts.qrText = GetQRString();
  // The host may call back after the list has deleted this cell; the pointer is then null and the
  // call does nothing.
  QPointer<TicketItemSelectable> self(this);
  host->ShowQRScreen(
      texts,
      [self] {
        if (self) self->SuperficialSelect();
      },
      [self] {
        if (self) self->Deselect();
      });
}

// Changes just the look and the flag, without the capture and time tests or another QR screen, so
// the host can use it as a callback.
void TicketItemSelectable::SuperficialSelect() {
  Selected = true;
  backgroundColor = PinoColors::Primary;
  checkVisible = true;
  SetShareIconColor(true);
}

void TicketItemSelectable::Deselect() {
  Selected = false;
  backgroundColor = PinoColors::White;
  textColor = PinoColors::TextPrimary;
  checkVisible = false;
  SetShareIconColor(false);
}

void TicketItemSelectable::Toggle() {
  if (Selected)
    Deselect();
  else
    Select();
  // Read from Selected and not from the branch taken, because Select may refuse and leave the row
  // unselected.
  textColor = Selected ? PinoColors::White : PinoColors::TextPrimary;
  Q_EMIT changed();
}

void TicketItemSelectable::Tap() {
  if (Disabled) return;
  Toggle();
  // Called even when Select refused, so the receiver has to read Selected and not assume a change.
  if (ToggleAct) ToggleAct();
}

// The QR text a gate reader reads: the reservation number's tail followed by
// the seat number's tail, without a separator.
//   r: the ticket's reservation_no, cut to its last 10 characters; a shorter
//      number is taken whole (never padded).
//   s: the row's seat_no without one final "番" (a lone "番" gives empty),
//      cut to its last 4 characters; a shorter seat is taken whole. Letters,
//      marks and any other non-digit characters stay as they are.
// "Characters" are Unicode code points, so no character is cut in half. The
// QR code carries this text as UTF-8 bytes (GetQRBytes).
QString TicketItemSelectable::GetQRString() const {
  // An empty result means there is no code to draw: no ticket, not a QR row, or no QR area.
  if (!ticket || !IsQR || !hasQrArea) return {};
  const auto tail = [](const QString& s, qsizetype n) {
    const QList<uint> points = s.toUcs4();
    if (points.size() <= n) return s;
    const QList<uint> kept = points.mid(points.size() - n);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
  };
  // For example, R123456789012 gives 3456789012, and seat 12345番 loses its last character and
  // gives 2345, so the text is 34567890122345.
  const QString r = tail(ticket->reservation_no, 10);
  QString seatNo = seat_.seat_no;
  if (seatNo.endsWith(QStringLiteral("番"))) seatNo.chop(1);
  const QString s = tail(seatNo, 4);
  if (ScreenController::exists())
    ScreenController::instance().ShowDebugScreenLog(QStringLiteral("QR ") + r + QLatin1Char(' ') + s);
  return r + s;
}

QByteArray TicketItemSelectable::GetQRBytes() const {
  return GetQRString().toUtf8();
}

// ------------------------------------------------------------ detail cell

void TicketItemDistribute::Set(const APIRecords::TicketPtr& ticketPtr, const APIRecords::InvitationPtr& inv,
                               const FellowRecord& fellowRec, InvStatus invStatus, int rowIndex,
                               TicketAttach type, std::function<void()> toggleAct) {
  // The base part fills the status and the wide values that the buttons and the greying read next.
  // Without a ticket neither may run, as both dereference it.
  TicketItem::Set(ticketPtr, inv, fellowRec, invStatus, rowIndex, type, std::move(toggleAct));
  if (!ticket) return;
  enteredIconVisible = !IsQR && HasEntered();
  buttons();
  greyOut();
  Q_EMIT changed();
}

// Updates a row after its share status changed, without a full Set. A null record keeps the
// present one. Greying is not worked out again, so Disabled and the background stay as they are.
// The row must already have a ticket.
void TicketItemDistribute::SetIconAndBtn(InvStatus invStatus, const FellowRecord& fellowRec) {
  if (fellowRec) fellow = fellowRec;
  SetIcon(invStatus);
  buttons();
  Q_EMIT changed();
}

void TicketItemDistribute::SetFormOpen(bool open) {
  if (open) {
    assignVisible = false;
    assignCancelVisible = true;
  } else {
    assignCancelVisible = false;
    // Closing the form runs the rules again instead of simply showing the assign button, since the
    // row's state may no longer allow it.
    buttons();
  }
  Q_EMIT changed();
}

void TicketItemDistribute::buttons() {
  // Everything is switched off first, because the rules below return early and mostly just switch
  // buttons on.
  assignVisible = assignCancelVisible = distributeCancelVisible = receiveVisible = returnVisible = false;
  const Ticket& t = *ticket;
  if (isApplicantOwnTicket)
    distributeRule(QString(), t.status, t.bundle_status);
  else if (isApplicant && invitation)
    distributeRule(invitation->invitation_user_tell, invitation->status, invitation->bundle_status);
  else
    companionRule();
}

// A chain of refusals; a row that passes them all gets assign when it is unregistered or the
// buyer's own, and cancel while a hand-over is pending. The arguments come from the ticket for the
// own row and from the invitation otherwise.
void TicketItemDistribute::distributeRule(const QString& tel, qint32 status, qint32 bundleStatus) {
  const Ticket& t = *ticket;
  const qint32 bundleValid = static_cast<qint32>(PinoEnums::TicketBundleStatus::VALID);
  const qint32 bundleInvalid = static_cast<qint32>(PinoEnums::TicketBundleStatus::INVALID);
  // Set before the refusals, so press has a fresh answer even when no button is shown.
  btnInteract = InvStatusValue != InvStatus::Registered &&
                t.performance_status == +APIRecords::EPerformanceStatus::VALID;
  if (tel == Wide.loginTel) return;
  if (t.admission_type == +APIRecords::EAdmissionTypes::BATCH && t.invitation_flag != 1) return;
  // For a bundle ticket an INVALID bundle part passes, a VALID one passes unless the ticket is
  // masked, and any other state, such as EXCHANGED, stops here.
  if (t.isBundle() && bundleStatus != bundleInvalid && (bundleStatus != bundleValid || masked_)) return;
  if (!isApplicantOwnTicket && status != +Status::OPEN && status != +Status::RESALE_UNSET) return;
  if (isApplicantOwnTicket && status == kInvalid) return;
  // After the last day just a bundle part that is still VALID keeps the buttons.
  if (Wide.pastLastDay && !(t.isBundle() && bundleStatus == bundleValid)) return;
  // Used companion rows were stopped above, so the QR exception matters for the buyer's own row.
  if (status == kInvalid || (status == kUsed && !IsQR)) return;
  if (InvStatusValue == InvStatus::UnRegistered || InvStatusValue == InvStatus::Applicant)
    assignVisible = true;
  else if (InvStatusValue == InvStatus::TempRegistred)
    distributeCancelVisible = true;
}

// For viewers other than the buyer, and just with a fellow record. Fellow status 1 offers
// receiving and 2 offers returning; a return also needs an invitation that is not used and, on a
// bundle ticket, a bundle part that is VALID or INVALID, so an exchanged one cannot go back.
void TicketItemDistribute::companionRule() {
  const Ticket& t = *ticket;
  if (t.reservation_user_tell == Wide.loginTel || !fellow) return;
  btnInteract = true;
  receiveVisible = fellow->fellow_user_status == 1;
  const qint32 bs = invitation ? invitation->bundle_status : 0;
  returnVisible = fellow->fellow_user_status == 2 && invitation && invitation->status != kUsed &&
                  (!t.isBundle() || bs == static_cast<qint32>(PinoEnums::TicketBundleStatus::VALID) ||
                   bs == static_cast<qint32>(PinoEnums::TicketBundleStatus::INVALID));
}

// A row is normal when its time is not disabled, its status is neither invalid nor used, and the
// buyer has not finished handing it over. A QR row that fails this is marked Disabled but keeps
// its background.
void TicketItemDistribute::greyOut() {
  const Ticket& t = *ticket;
  const qint32 status = isApplicantOwnTicket || !invitation ? t.status : invitation->status;
  const bool normal = Wide.availability != PinoEnums::TimeAvailability::Disable &&
                      (!isApplicant || InvStatusValue != InvStatus::Registered) && status != kInvalid &&
                      status != kUsed;
  Disabled = !normal;
  if (!normal && !IsQR) backgroundColor = PinoColors::Background;
}

void TicketItemDistribute::press(Button b) {
  // A visible button can still be inert, for instance when the performance status is not VALID.
  if (!btnInteract) return;
  if (DistributeAct) DistributeAct(this, b);
}

// Button captions are looked up at each call and not kept in the row.
QString TicketItemDistribute::assignTitle() {
  return text("AllocationBtnDistribute");
}
QString TicketItemDistribute::assignCancelTitle() {
  return text("AllocationBtnAssignCancel");
}
QString TicketItemDistribute::distributeCancelTitle() {
  return text("AllocationBtnCancel");
}
QString TicketItemDistribute::receiveTitle() {
  return text("AllocationBtnReceive");
}
QString TicketItemDistribute::returnTitle() {
  return text("AllocationBtnReturn");
}
