/*
 * Runs the fold-out form from Set, which binds a ticket and clears the form, to Confirm, which
 * opens the allocation popup. Typed text lands in nameField_ and telField_, and KeyboardClosed
 * cleans it and copies it to NameStr and RegisterTel, the values that are sent. A picker's choice
 * fills both pairs at once through SetNameAndPhoneNum. Reading the contacts may first need a
 * permission; OnApplicationPause then takes up the interrupted tap when the app returns.
 */
#include "distribution/TicketDistribute.h"

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/ScreenController.h"
#include "core/TextKeys.h"
#include "distribution/CompanionRules.h"
#include "distribution/TelNumbers.h"
#include "platform/AppLifecycle.h"
#include "platform/PhoneInfo.h"

namespace {
QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}
void log(const QString& line) {
  ScreenController::Log(line);
}
}  // namespace

// One set of hooks serves every form. A hook may be unset, and calling an empty std::function
// throws, so each is tested before use.
TicketDistribute::Services& TicketDistribute::services() {
  static Services s;
  return s;
}

// The row is also the QObject parent, so the form is destroyed with it.
TicketDistribute::TicketDistribute(QObject* row) : QObject(row), row_(row), fold_(this) {
  connect(&AppLifecycle::instance(), &AppLifecycle::applicationPause, this,
          &TicketDistribute::OnApplicationPause);
}

QString TicketDistribute::namePlaceholder() {
  return text(TextKey::DistributeNamePlaceholder);
}
QString TicketDistribute::telPlaceholder() {
  return text(TextKey::DistributeTelPlaceholder);
}
QString TicketDistribute::contactsTitle() {
  return text(TextKey::DistributeContactsBtnTitle);
}
QString TicketDistribute::confirmTitle() {
  return text(TextKey::DistributeConfirmBtnTitle);
}
QString TicketDistribute::samaText() {
  return CompanionRules::MrMrsJStr;
}

QColor TicketDistribute::nameIconColor() const {
  return editing_ == Editing::Name ? PinoColors::Primary : PinoColors::TextSecondary;
}
QColor TicketDistribute::telIconColor() const {
  return editing_ == Editing::Tel ? PinoColors::Primary : PinoColors::TextSecondary;
}

// The fold is stopped before height_ is zeroed, or a running one could write its own height over
// the 0. A null ticket counts as single admission.
void TicketDistribute::Set(const TicketPtr& ticket, const InvitationPtr& invitation, const FellowRec& fellow,
                           int invStatus, int /*index*/, int /*type*/, std::function<void()> /*toggleAct*/) {
  Ticket = ticket;
  Invitation = invitation;
  Fellow = fellow;
  InvStatus = invStatus;
  fold_.stop();
  IsOpen = false;
  height_ = 0;
  BtnPhoneListTapped = false;
  isBatch_ = ticket && ticket->admission_type == +APIRecords::EAdmissionTypes::BATCH;
  nameField_.clear();
  telField_.clear();
  NameStr.clear();
  RegisterTel.clear();
  confirmEnabled_ = false;
  Q_EMIT heightChanged();
  Q_EMIT changed();
}

// Starts from the present height, so a fold reversed halfway, say at 100 of 209, goes on from 100
// without a jump.
void TicketDistribute::foldTo(double to, std::function<void()> done) {
  fold_.stop();
  fold_.start(height_, to, FoldMs, QEasingCurve::OutQuad,
              [this](double v) {
                height_ = v;
                Q_EMIT heightChanged();
              },
              std::move(done));
}

// For a batch ticket both arguments are ignored and the fields stay as they are.
void TicketDistribute::Open(const QString& name, const QString& phoneNum) {
  IsOpen = true;
  if (isBatch_) {
    foldTo(BatchHeight);
  } else {
    SetNameAndPhoneNum(name, phoneNum);
    foldTo(SingleHeight);
  }
  Q_EMIT changed();
}

// Editing ends first, because KeyboardClosed writes to the fields that are emptied later. They are
// emptied only when the fold is done, so the text stays readable while the form shrinks.
void TicketDistribute::Close() {
  if (editing_ != Editing::None) KeyboardClosed();
  IsOpen = false;
  Q_EMIT changed();
  foldTo(0, [this] {
    nameField_.clear();
    telField_.clear();
    NameStr.clear();
    RegisterTel.clear();
    confirmEnabled_ = false;
    Q_EMIT changed();
  });
}

// Folding this way keeps the entered text for the next unfolding, whereas Close empties it.
void TicketDistribute::OpenToggle() {
  IsOpen = !IsOpen;
  foldTo(IsOpen ? (isBatch_ ? BatchHeight : SingleHeight) : 0);
  Q_EMIT changed();
}

// Two empty strings change nothing. Otherwise the shown and the sent values are set together, as
// no keyboard closes after a pick to copy them over.
void TicketDistribute::SetNameAndPhoneNum(const QString& name, const QString& phoneNum) {
  if (name.isEmpty() && phoneNum.isEmpty()) return;
  NameStr = CompanionRules::CutToCodePoints(name, Constants::MaxNameLength);
  nameField_ = NameStr;
  RegisterTel = TelNumbers::Digits(phoneNum);
  telField_ = RegisterTel;
  // Enables confirm when both are valid; never disables it.
  if (CompanionRules::IsValidName(nameField_) && CompanionRules::IsValidTel(telField_)) confirmEnabled_ = true;
  Q_EMIT changed();
}

void TicketDistribute::recheck() {
  confirmEnabled_ = CompanionRules::IsValidName(nameField_) && CompanionRules::IsValidTel(telField_);
  Q_EMIT changed();
}

// Going straight from one field to the other does not run KeyboardClosed, so the first field's
// sent value is not refreshed here; Confirm derives both again.
void TicketDistribute::startEditing(Editing field) {
  if (editing_ == field) return;
  editing_ = field;
  IsNameMode = field == Editing::Name;
  if (services().keepInView) services().keepInView(row_, this);
  Q_EMIT changed();
}

// With single admission neither field is typed into: a tap on either one opens the companion
// picker.
void TicketDistribute::TapName() {
  if (!isBatch_) {
    TapPhoneNum();
    return;
  }
  startEditing(Editing::Name);
}

void TicketDistribute::TapPhoneNum() {
  if (isBatch_) {
    startEditing(Editing::Tel);
    return;
  }
  if (!services().showFellowPicker) return;
  // The picker may answer after the row and its form are gone; the QPointer is null by then and
  // the answer is dropped.
  QPointer<TicketDistribute> self(this);
  services().showFellowPicker(
      [self](const QString& name, const QString& tel) {
        if (self) self->SetNameAndPhoneNum(name, tel);
      },
      {});
}

void TicketDistribute::NameTextChanged(const QString& value) {
  const QString cut = CompanionRules::CutToCodePoints(value, Constants::MaxNameLength);
  // Written back before the comparison below: with the name already at full length, one more
  // character cuts to the text already held, yet the field must still lose it.
  if (cut != value) Q_EMIT textWrittenBack(true, cut);
  if (cut == nameField_) return;
  nameField_ = cut;
  recheck();
}

void TicketDistribute::setTel(const QString& typed) {
  const QString tel = CompanionRules::TypedTel(typed);
  if (tel != typed) Q_EMIT textWrittenBack(false, tel);
  if (tel == telField_) return;
  telField_ = tel;
  recheck();
}

void TicketDistribute::TelTextChanged(const QString& value) {
  setTel(value);
}

void TicketDistribute::KeyboardClosed() {
  if (editing_ == Editing::None) return;
  if (editing_ == Editing::Name) {
    nameField_ = CompanionRules::CleanName(nameField_);
    NameStr = nameField_;
    Q_EMIT textWrittenBack(true, nameField_);
  } else {
    // What is sent is what the field shows: "+81…" as "0…".
    const QString tel = TelNumbers::Digits(telField_);
    if (tel != telField_) {
      telField_ = tel;
      Q_EMIT textWrittenBack(false, tel);
    }
    RegisterTel = telField_;
  }
  // Reset before recheck emits changed, so that the icon colours read then are those of a form at
  // rest.
  editing_ = Editing::None;
  IsNameMode = false;
  if (services().stopKeepInView) services().stopKeepInView();
  recheck();
}

void TicketDistribute::hide() {
  KeyboardClosed();
  Q_EMIT keyboardHidden();
}

void TicketDistribute::NameTextChangedPC(const QString& value) {
  // Only leading spaces go while typing, since a trailing one may be the gap before the next word.
  // NameTextChangedDonePC trims both ends.
  qsizetype start = 0;
  while (start < value.size() && value[start].isSpace()) ++start;
  NameTextChanged(value.mid(start));
}

void TicketDistribute::NameTextChangedDonePC() {
  NameTextChanged(nameField_.trimmed());
  if (editing_ == Editing::Name) KeyboardClosed();
}

void TicketDistribute::TelTextChangedPC(const QString& value) {
  setTel(value);
}

void TicketDistribute::ShowPhoneListSelector() {
  if (BtnPhoneListTapped) {
    log(QStringLiteral("W_Tap!: TicketDistribute.ShowPhoneListSelector"));
    return;
  }
  // Locks the button until the picker answers, with or without a choice, or the app is paused or
  // resumed.
  BtnPhoneListTapped = true;
  if (PhoneInfo::HasPermission(PhoneInfo::AndroidPermission::READ_CONTACTS)) {
    openContactPicker();
    return;
  }
  // The answer is not awaited here. The flag makes the next return to the foreground look at the
  // permission again.
  permissionRequested = true;
  RuntimePermissionHelper::RequestPermission(
      {PhoneInfo::GetPerimssionConstant(PhoneInfo::PermissionName(PhoneInfo::AndroidPermission::READ_CONTACTS))});
}

void TicketDistribute::openContactPicker() {
  if (!services().showContactPicker) {
    BtnPhoneListTapped = false;
    return;
  }
  QPointer<TicketDistribute> self(this);
  services().showContactPicker(
      [self](const QString& name, const QString& tel) {
        if (!self) return;
        self->BtnPhoneListTapped = false;
        self->SetNameAndPhoneNum(name, tel);
      },
      [self] {
        if (self) self->BtnPhoneListTapped = false;
      });
}

void TicketDistribute::OnApplicationPause(bool paused) {
  // Released on pause and on return alike, so a refused permission does not leave the button
  // locked. A granted one sets it again below, as the picker then opens without a tap.
  BtnPhoneListTapped = false;
  if (paused || !permissionRequested) return;
  permissionRequested = false;
  if (!PhoneInfo::HasPermission(PhoneInfo::AndroidPermission::READ_CONTACTS)) return;
  log(QStringLiteral("READ_CONTACTS 許可"));
  BtnPhoneListTapped = true;
  openContactPicker();
}

void TicketDistribute::Confirm() {
  if (!confirmEnabled_) return;
  if (editing_ != Editing::None) KeyboardClosed();
  // The row becomes current before currentFellow is asked, because that hook answers for the
  // detail screen, not for this form.
  if (services().makeCurrent) services().makeCurrent(row_);
  int type = TypeRequest;
  if (isBatch_) {
    NameStr = CompanionRules::CleanName(nameField_);
    RegisterTel = TelNumbers::Digits(telField_);
    type = TypeRegister;
  } else if (services().currentFellow) {
    Fellow = services().currentFellow();
  }
  if (services().showAllocation)
    services().showAllocation(type, NameStr, RegisterTel, Ticket, Invitation, Fellow, InvStatus);
}
