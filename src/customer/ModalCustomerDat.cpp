/*
 * Runs the customer-data dialog as a row of steps: e-mail, mailed passcode, input, verification
 * and the end, with identification and a menu beside them. MoveToNext changes the step, starts the
 * slide, tells the view and lets enterStep prepare what the step needs. In the e-mail and input
 * steps the forms copy each change into the CustomerDat record of AppInfo, the working copy that
 * the data rows and a return to the forms read. The primary button acts by step, and the answers
 * to server requests move on only if the modal still exists.
 */
#include "customer/ModalCustomerDat.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

#include "core/Etc.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "customer/CustomerDatPrompts.h"
#include "customer/PostalCodeTable.h"
#include "net/API.h"
#include "platform/PlatformBackend.h"
#include "store/AppInfo.h"
#include "ui/SafeAreaEnvironment.h"

using namespace CustomerDatRules;
using Form = ButtonCDForm::FormType;
using Keys = ButtonCDForm::KeyboardType;

namespace {

QString T(const char* key) { return LanguageContoller::Get(QString::fromLatin1(key)); }

// Declared ahead because the constructor picks the title with it.
bool RecordedBefore();

// View index of a step (its place in the sliding row).
int ViewIndex(ModalCustomerDat::Step step) { return int(step) - 2; }

}  // namespace

ModalCustomerDat::ModalCustomerDat(PopupStack* stack)
    : ModalScreen(stack),
      slideTween_(this),
      email_(Form::Email, Keys::Email, true, this),
      passcode_(Form::Passcode, Keys::NumberPad, true, this),
      nameLast_(Form::NameLast, Keys::Default, true, this),
      nameFirst_(Form::NameFirst, Keys::Default, true, this),
      kanaLast_(Form::KanaLast, Keys::Default, true, this),
      kanaFirst_(Form::KanaFirst, Keys::Default, true, this),
      postal_(Form::Postalcode, Keys::NumberPad, true, this),
      city_(Form::City, Keys::Default, true, this),
      town_(Form::Street, Keys::Default, true, this),
      building_(Form::Building, Keys::Default, false, this),
      year_(true, this),
      month_(true, this),
      day_(true, this),
      prefecture_(true, this),
      sex_(true, this) {
  title_ = RecordedBefore() ? T("CustomerDatTitle1") : T("CustomerDatTitle0");
  // Labels are read by number until the first empty text, so the numbering must run from 0 without
  // a gap; progressPointerTitle looks up the same keys.
  for (int i = 0;; ++i) {
    const QString label = LanguageContoller::Get(QStringLiteral("CustomerDatStepTitle%1").arg(i));
    if (label.isEmpty()) break;
    progressTitles_ << label;
  }
  setupForms();
}

ModalCustomerDat::~ModalCustomerDat() = default;

namespace {
// A stored time stamp that parses to the minimum date means nothing was recorded yet. The answer
// chooses between the texts ending in 0 (first time) and in 1 (repeat). title_ is fixed in the
// constructor, while the e-mail texts ask again at each read.
bool RecordedBefore() {
  const QDateTime recorded = Etc::DateTimeParse(AppInfo::instance().CustomerDatRecorded, QStringLiteral("CustomerDatRecorded"));
  return !PinoDateTime::IsMinValue(recorded);
}
}  // namespace

QString ModalCustomerDat::text(const QString& key) const { return LanguageContoller::Get(key); }
QString ModalCustomerDat::emailTitle() const { return RecordedBefore() ? T("CustomerDatEmailTitle1") : T("CustomerDatEmailTitle0"); }
QString ModalCustomerDat::emailSentence() const {
  return RecordedBefore() ? T("CustomerDatEmailSentence1") : T("CustomerDatEmailSentence0");
}
QString ModalCustomerDat::phone() const { return AppInfo::instance().LoginTel; }

QUrl ModalCustomerDat::templateUrl() const { return QUrl(QStringLiteral("qrc:/qml/customer/ModalCustomerDat.qml")); }

void ModalCustomerDat::setupForms() {
  // Each text form tells when its keyboard opens and closes; a closing form
  // that is no longer the edited one (the holder went on to the next) leaves
  // the keyboard up.
  auto show = [this](ButtonCDForm* f) { ShowInputScreen(f); };
  auto hide = [this](ButtonCDForm* form) {
    return [this, form] {
      if (CDForm == form) HideInputScreen();
    };
  };
  email_.Setup(T("CustomerDatEmailFormLabel"), T("CustomerDatEmailPlacefolder"), 255, QString(), show,
               hide(&email_));
  passcode_.Setup(T("CustomerDatPasscodeFormLabel"), T("CustomerDatPasscodePlacefolder"), 4,
                  QStringLiteral("\\d{4}"), show, hide(&passcode_));
  nameLast_.Setup(T("CustomerDatInputNameLabel"), T("CustomerDatInputNameLastPlacefolder"), 36,
                  QStringLiteral(".+"), show, hide(&nameLast_));
  nameFirst_.Setup(QString(), T("CustomerDatInputNameFirstPlacefolder"), 40, QStringLiteral(".+"), show,
                   hide(&nameFirst_));
  kanaLast_.Setup(T("CustomerDatInputKanaLabel"), T("CustomerDatInputKanaLastPlacefolder"), 36,
                  QStringLiteral(".+"), show, hide(&kanaLast_));
  kanaFirst_.Setup(QString(), T("CustomerDatInputKanaFirstPlacefolder"), 40, QStringLiteral(".+"), show,
                   hide(&kanaFirst_));
  postal_.Setup(T("CustomerDatInputPostalLabel"), T("CustomerDatInputPostalPlacefolder"), 7,
                QStringLiteral("\\d{7}"), show, hide(&postal_));
  city_.Setup(T("CustomerDatInputCityLabel"), T("CustomerDatInputCityPlacefolder"), 96, QStringLiteral(".+"),
              show, hide(&city_));
  town_.Setup(T("CustomerDatInputTownLabel"), T("CustomerDatInputTownPlacefolder"), 96, QStringLiteral(".+"),
              show, hide(&town_));
  building_.Setup(T("CustomerDatInputBuildingLabel"), T("CustomerDatInputBuildingPlacefolder"), 96,
                  QStringLiteral(".+"), show, hide(&building_));
  const int thisYear = PinoExtensions::YearJapan(PinoDateTime::Now()).toInt();
  // A current year that does not parse as a positive number falls back to 2026, so the list still
  // holds usable years.
  const QStringList years = BirthYears(thisYear > 0 ? thisYear : 2026);
  // indexOf gives -1 when the default year is not in the list; Setup then gets 0, the newest year.
  const int defaultYear = int(years.indexOf(T("CustomerDatInputBirthYearDefault") + QStringLiteral("年")));
  // Handed to the birth pickers. Text 368 is what CheckBirthDate returns while a part is still
  // missing; it is held back so that choosing the year first brings up no message, whereas 31
  // February or a future date does.
  auto recheck = [this] {
    const QString message = CheckBirthDate(false);
    if (!message.isEmpty() && message != ButtonCDForm::ErrorTextOf()(368) && ButtonCDForm::ShowMessage())
      ButtonCDForm::ShowMessage()(message);
    Q_EMIT formsChanged();
  };
  year_.Setup(T("CustomerDatInputBirthLabel"), T("CustomerDatInputBirthYearPlacefolder"), years,
              defaultYear < 0 ? 0 : defaultYear, {}, recheck);
  month_.Setup(QString(), T("CustomerDatInputBirthMonthPlacefolder"), BirthMonths(), 0, {}, recheck);
  day_.Setup(QString(), T("CustomerDatInputBirthDayPlacefolder"), BirthDays(), 0, {}, recheck);
  prefecture_.Setup(T("CustomerDatInputPrefectureLabel"), T("CustomerDatInputPrefecturePlacefolder"), Prefectures(), 0,
                    {}, [this] { Q_EMIT formsChanged(); });
  sex_.Setup(T("CustomerDatInputSexLabel"),
             {T("CustomerDatInputSexMale"), T("CustomerDatInputSexFemale"), T("CustomerDatInputSexOther")},
             [this] { Q_EMIT formsChanged(); });
  // The working copy follows the forms as they change.
  for (ButtonCDForm* form : {&email_, &nameLast_, &nameFirst_, &kanaLast_, &kanaFirst_, &postal_, &city_, &town_, &building_})
    connect(form, &ButtonCDForm::changed, this, [this] {
      copyInputToData();
      Q_EMIT formsChanged();
    });
  // The passcode is not part of the customer data, so its changes only refresh the view.
  connect(&passcode_, &ButtonCDForm::changed, this, &ModalCustomerDat::formsChanged);
  for (ButtonCDCallDrum* picker : {&year_, &month_, &day_, &prefecture_})
    connect(picker, &ButtonCDCallDrum::changed, this, [this] {
      copyInputToData();
      Q_EMIT formsChanged();
    });
  connect(&sex_, &ButtonCDRadios::changed, this, [this] {
    copyInputToData();
    Q_EMIT formsChanged();
  });
}

// ---- The keyboard and the display insets

double ModalCustomerDat::topInset() const {
  return std::max(0.0, SafeAreaEnvironment::StatusBarHeight());
}
double ModalCustomerDat::bottomInset() const {
  return std::max(0.0, SafeAreaEnvironment::SafeAreaBottom());
}
bool ModalCustomerDat::keyboardStandIn() const {
  return !PlatformBackend::instance().drawsKeyboard();
}

// CDForm records which form is being edited. The close handlers from setupForms compare against
// it, so a form opened next takes over by overwriting it.
void ModalCustomerDat::ShowInputScreen(ButtonCDForm* form) {
  CDForm = form;
  Q_EMIT formsChanged();
}

void ModalCustomerDat::HideInputScreen() {
  CDForm = nullptr;
  Q_EMIT formsChanged();
}

double ModalCustomerDat::keyboardRoom(QQuickItem* layout) const {
  const QQuickWindow* window = layout ? layout->window() : nullptr;
  // The keyboard takes room only when it is open and the layout sits in a window with a height.
  // The backend works from the window's height, so its result is divided by the canvas scale to
  // get layout units: 600 at scale 2 becomes 300.
  if (!keyboardOpen() || !window || window->height() <= 0) return 0;
  const double scale = SafeAreaEnvironment::CanvasScaleFactor(layout);
  return PlatformBackend::instance().keyboardHeight(float(window->height())) / scale;
}

double ModalCustomerDat::contentYKeepingInView(double contentY, double fieldTop, double fieldBottom,
                                               double buttonBottom, double viewHeight,
                                               double contentHeight) const {
  return ContentYKeepingInView(contentY, fieldTop, fieldBottom, buttonBottom, viewHeight, contentHeight,
                               KeptInViewMargin);
}

// ---- Steps and their slide

void ModalCustomerDat::Show(Step step, Callback positiveCallback, Callback negativeCallback) {
  // Starting from None makes MoveToNext place the first step without a slide, also when the modal
  // is shown again. The step is prepared before the stack shows the modal.
  StepNow = Step::None;
  MoveToNext(step);
  stack()->ShowModalScreen(this, std::move(positiveCallback), std::move(negativeCallback));
}

// Changes the step in a fixed order: state, slide, signals, then enterStep, whose work relies on
// StepNow already being the new step. DoPositive is true only when the latest move went to Done,
// so a move elsewhere clears it again.
void ModalCustomerDat::MoveToNext(Step step) {
  DoPositive = step == Step::Done;
  const Step from = StepNow;
  StepNow = step;
  leaving_ = from;
  slideTween_.stop();
  if (from == Step::None) {
    slide_ = 0;
  } else {
    // The new view comes in from the side its place in the row is on.
    const double start = ViewIndex(step) > ViewIndex(from) ? 1.0 : -1.0;
    // leaving_ keeps the previous step known until the slide has finished; only then is it reset
    // and the view told again. A step further along the row starts at 1.0, an earlier one at -1.0.
    slideTween_.start(
        start, 0.0, SlideDuration, QEasingCurve(QEasingCurve::Linear),
        [this](double v) {
          slide_ = v;
          Q_EMIT slideChanged();
        },
        [this] {
          leaving_ = Step::None;
          Q_EMIT stepChanged();
        });
    // Set before the signals below, so that the view reads the starting position and not the
    // resting place of the previous slide.
    slide_ = start;
  }
  Q_EMIT stepChanged();
  Q_EMIT slideChanged();
  enterStep(step);
}

void ModalCustomerDat::enterStep(Step step) {
  switch (step) {
    case Step::Email:
      showEmailStep();
      break;
    case Step::Passcode:
      passcode_.SetTextValue(QString());
      SetNavigationBack(Step::Email, step);
      break;
    case Step::Input:
      showInputStep();
      break;
    case Step::Verify:
      SetNavigationBack(Step::Input, step);
      break;
    case Step::Done:
      SetNavigationBack(Step::None, step);
      break;
    case Step::Identification:
      SetNavigationBack(Step::None, step);
      // The date must be chosen anew. StepNow is already Identification, so copyInputToData
      // ignores these changes and the record keeps its texts. The fetch then brings the birthday
      // that confirmIdentity compares with.
      for (ButtonCDCallDrum* picker : {&year_, &month_, &day_}) picker->setText(QString());
      fetchCustomerData(true);
      break;
    case Step::Menu:
      SetNavigationBack(Step::None, step);
      fetchCustomerData(false);
      break;
    default:
      break;
  }
  Q_EMIT formsChanged();
}

// A target of None hides the back button. For the e-mail step the title also depends on the
// current step, since both passcode and input lead back there. The handler checks a QPointer, so a
// call after the modal is gone does nothing.
void ModalCustomerDat::SetNavigationBack(Step back, Step current) {
  if (back == Step::None) {
    HideNavigationBack();
    return;
  }
  QString title;
  if (back == Step::Input)
    title = T("CustomerDatVerifyBackTitle");
  else if (back == Step::Email)
    title = current == Step::Input ? T("CustomerDatInputBackTitle") : T("CustomerDatPasscodeBackTitle");
  QPointer<ModalCustomerDat> self(this);
  ModalScreen::SetNavigationBack(title, [self, back] {
    if (self) self->MoveToNext(back);
  });
}

double ModalCustomerDat::progressWidth() const {
  // Extra width on top of a base of 130, indexed by the step's number: 4 gives 130 + 279 = 409.
  // The table covers 0 to 8, so a step with a higher number needs an entry here.
  static const double widths[] = {0, 0, 139.5, 139.5, 279, 418.5, 558, 558, 558};
  const int s = int(StepNow);
  return s < 1 ? 130 : 130 + widths[s];
}

QString ModalCustomerDat::progressPointerTitle() const {
  if (StepNow < Step::Email || !progressPointerVisible()) return QString();
  // The e-mail step takes label 1 and later steps their number less 2, so a step numbered 5 shows
  // label 3.
  const int label = StepNow == Step::Email ? 1 : int(StepNow) - 2;
  return LanguageContoller::Get(QStringLiteral("CustomerDatStepTitle%1").arg(label));
}

// ---- E-mail and passcode

void ModalCustomerDat::showEmailStep() {
  email_.SetTextValue(AppInfo::instance().CustomerDat.email);
  // A new mail is needed each time: the old check value goes.
  Passcode.clear();
  WrongPasscodes = 0;
  SetNavigationBack(Step::None, Step::Email);
}

QString ModalCustomerDat::email() const { return AppInfo::instance().CustomerDat.email; }

// Sends the mail to the address in the working copy and goes on to the passcode step only on
// status 200; otherwise the e-mail step stays. requestRunning_ makes PrimaryTapped ignore taps
// until the answer comes. The loading screen is taken down before the modal is checked, because it
// belongs to the stack and would otherwise stay up once the modal is gone.
void ModalCustomerDat::sendMail() {
  PopupStack* popups = stack();
  requestRunning_ = true;
  popups->ShowLoadingScreen();
  QPointer<ModalCustomerDat> self(this);
  API::instance().MailAuth(AppInfo::instance().SessionId, AppInfo::instance().CustomerDat.email,
                           [self, popups](const Wire::Response& r) {
                             popups->HideLoadingScreen();
                             if (!self) return;
                             self->requestRunning_ = false;
                             if (r.status_cd != 200) {
                               popups->ShowErrorScreen(r.status_cd);
                               return;
                             }
                             // This value is compared as a digest, not as the code itself:
                             // PasscodeMatches hashes the typed code with the session id. A new
                             // mail also restarts the count.
                             self->Passcode = r.data.passcode;
                             self->WrongPasscodes = 0;
                             self->MoveToNext(Step::Passcode);
                           });
}

void ModalCustomerDat::checkPasscode() {
  if (PasscodeMatches(passcode_.TextValue(), AppInfo::instance().SessionId, Passcode)) {
    MoveToNext(Step::Input);
    return;
  }
  // With a limit of 5, the first four misses stay on this step; the fifth goes back to the e-mail
  // step, where showEmailStep clears both the digest and the count.
  ++WrongPasscodes;
  stack()->ShowErrorScreen(T("CustomerDatPasscodeMismatchTitle"), T("CustomerDatPasscodeMismatchSentence"));
  // Too many guesses: this code is spent, a new mail must be asked for.
  if (WrongPasscodes >= PasscodeAttemptsPerMail) MoveToNext(Step::Email);
}

void ModalCustomerDat::ChangeEmailTapped() { MoveToNext(Step::Email); }

// ---- Input

void ModalCustomerDat::showInputStep() {
  ButtonCDForm::HideAllKeyboards();
  fillInputFromData();
  // Loading starts on entering the step, because AddressTapped looks postal codes up in this
  // table. The result is not used here.
  PostalCodeTable::instance().LoadInBackground(this, [](bool) {});
  SetNavigationBack(Step::Email, Step::Input);
}

void ModalCustomerDat::fillInputFromData() {
  // A copy, not a reference: StepNow is already Input, so a setter that emits changed runs
  // copyInputToData, which writes the still unfilled forms into the stored record. Reading on from
  // that record would lose the remaining fields.
  const Wire::CustomerDat data = AppInfo::instance().CustomerDat;
  nameLast_.SetTextValue(data.last_name);
  nameFirst_.SetTextValue(data.first_name);
  kanaLast_.SetTextValue(data.last_name_kana);
  kanaFirst_.SetTextValue(data.first_name_kana);
  postal_.SetTextValue(data.postcode);
  city_.SetTextValue(data.city);
  town_.SetTextValue(data.town_address);
  building_.SetTextValue(data.building);
  const QStringList shown = BirthdayDisplayTexts(data.birthday);
  // The picker texts win when present, since they follow the choices made here, while birthday is
  // rewritten only when the input step is confirmed. Without them, "1990-2-3" is shown as "1990年",
  // "2月", "3日".
  year_.setText(!data.birthdayYear.isEmpty() ? data.birthdayYear : shown[0]);
  month_.setText(!data.birthdayMonth.isEmpty() ? data.birthdayMonth : shown[1]);
  day_.setText(!data.birthdayDay.isEmpty() ? data.birthdayDay : shown[2]);
  sex_.SetSelect(data.sex);
  prefecture_.setText(data.prefecture);
}

void ModalCustomerDat::copyInputToData() {
  // Other steps must not write: identification empties the pickers, and that would wipe the stored
  // texts. The e-mail step writes the address alone, because the input forms may not be filled
  // yet.
  if (StepNow != Step::Input && StepNow != Step::Email) return;
  Wire::CustomerDat& data = AppInfo::instance().CustomerDat;
  if (StepNow == Step::Email) {
    data.email = email_.TextValue();
    return;
  }
  data.last_name = nameLast_.TextValue();
  data.first_name = nameFirst_.TextValue();
  data.last_name_kana = kanaLast_.TextValue();
  data.first_name_kana = kanaFirst_.TextValue();
  data.postcode = postal_.TextValue();
  data.city = city_.TextValue();
  data.town_address = town_.TextValue();
  data.building = building_.TextValue();
  data.prefecture = prefecture_.text();
  data.sex = sex_.SelectedNum;
  data.birthdayYear = year_.text();
  data.birthdayMonth = month_.text();
  data.birthdayDay = day_.text();
}

BirthDate ModalCustomerDat::chosenBirthDate() const {
  return {PickerNumber(year_.text()), PickerNumber(month_.text()), PickerNumber(day_.text())};
}

// Marks the birth pickers and returns the message, empty when the date is good. Here showCaution
// matters only when a part is missing: the recheck after a choice passes false, CollectInputErrors
// true.
QString ModalCustomerDat::CheckBirthDate(bool showCaution) {
  QList<ButtonCDCallDrum*> pickers = {&year_, &month_, &day_};
  switch (CustomerDatRules::CheckBirthDate(chosenBirthDate(), PinoDateTime::Now())) {
    case BirthDateVerdict::Missing:
      for (auto* p : pickers) p->CheckValidAndDisplay(!showCaution);
      return ButtonCDForm::ErrorTextOf()(368);
    case BirthDateVerdict::NotADate:
      for (auto* p : pickers) p->SetInvalid();
      return ButtonCDForm::ErrorTextOf()(382);
    case BirthDateVerdict::InTheFuture:
      for (auto* p : pickers) p->SetInvalid();
      return T("CustomerDatInputDateNoFuture");
    case BirthDateVerdict::Valid:
      for (auto* p : pickers) p->CheckValidAndDisplay(true);
      return QString();
  }
  return QString();
}

// Checks the required fields and returns the messages of those that fail. Each check also marks
// its field in the view, so none is skipped after an earlier error and the holder can see the
// faults together. The building is optional and is left out.
QStringList ModalCustomerDat::CollectInputErrors() {
  QStringList lines;
  auto add = [&lines](const QString& line) {
    if (!line.isEmpty()) lines << line;
  };
  add(CheckBirthDate(true));
  for (ButtonCDForm* form : {&nameLast_, &nameFirst_, &kanaLast_, &kanaFirst_}) {
    form->CheckValidAndDisplay();
    if (!form->IsValid) add(form->ErrorMessage);
  }
  if (!sex_.CheckValidAndDisplay()) add(ButtonCDForm::ErrorTextOf()(367));
  postal_.CheckValidAndDisplay();
  if (!postal_.IsValid) add(postal_.ErrorMessage);
  prefecture_.CheckValidAndDisplay(false);
  if (!prefecture_.IsValid) add(ButtonCDForm::ErrorTextOf()(374));
  for (ButtonCDForm* form : {&city_, &town_}) {
    form->CheckValidAndDisplay();
    if (!form->IsValid) add(form->ErrorMessage);
  }
  return lines;
}

void ModalCustomerDat::AddressTapped() {
  if (!postal_.IsValid) {
    postal_.CheckValidAndDisplay();
    return;
  }
  const QList<PostalAddress> found = PostalCodeTable::instance().Lookup(postal_.TextValue());
  if (found.isEmpty()) {
    postal_.IsValid = false;
    postal_.CheckValidAndDisplay();
    stack()->ShowErrorScreen(T("CustomerDatInputCodeToAddressErrorTitle"), T("CustomerDatInputCodeToAddressErrorMessage"));
    return;
  }
  // Only the first row found for the code fills the forms; further rows are ignored.
  const PostalAddress& first = found.first();
  // A row naming no prefecture of the list leaves the prefecture unchosen.
  if (IsPrefecture(first.prefecture)) {
    prefecture_.setText(first.prefecture);
  } else {
    prefecture_.setText(QString());
    prefecture_.SetInvalid();
  }
  city_.SetTextValue(first.city);
  town_.SetTextValue(first.town);
}

// ---- Save, identification and menu

void ModalCustomerDat::save() {
  PopupStack* popups = stack();
  requestRunning_ = true;
  popups->ShowLoadingScreen();
  QPointer<ModalCustomerDat> self(this);
  API::instance().CustormerDataSave(AppInfo::instance().SessionId, [self, popups](const Wire::Response& r) {
    popups->HideLoadingScreen();
    if (!self) return;
    self->requestRunning_ = false;
    if (r.status_cd != 200) {
      self->MoveToNext(Step::Input);
      popups->ShowErrorScreen(r.status_cd, false, {}, r.error);
      return;
    }
    AppInfo& info = AppInfo::instance();
    QDateTime recorded = PinoDateTime::Now();
    // This switch of the screen controller moves the stamp back seven months, so a save on 15
    // August is recorded as 15 January.
    if (ScreenController::exists() && ScreenController::instance().useCustomerDatSave7MonthsAgo)
      recorded = recorded.addMonths(-7);
    info.CustomerDatRecorded = PinoExtensions::ToServerPattern(recorded);
    if (ScreenController::exists())
      ScreenController::instance().ShowDebugScreenLog(QStringLiteral("DateRecorded: ") + info.CustomerDatRecorded);
    info.Save();
    self->MoveToNext(Step::Done);
  });
}

// Replaces the stored record with the server's and adds the picker texts derived from its
// birthday. After a failure the modal hides only when the error screen is closed, and the QPointer
// covers the case that it is gone by then.
void ModalCustomerDat::fetchCustomerData(bool forIdentification) {
  PopupStack* popups = stack();
  QPointer<ModalCustomerDat> self(this);
  API::instance().CustormerDataGet(AppInfo::instance().SessionId, [self, popups, forIdentification](const Wire::ResponseCD& r) {
    if (!self) return;
    if (r.status_cd != 200) {
      popups->ShowErrorScreen(r.status_cd, false, [self] {
        if (self) self->Hide();
      });
      return;
    }
    Wire::CustomerDat data = r.data;
    const QStringList shown = BirthdayDisplayTexts(data.birthday);
    data.birthdayYear = shown[0];
    data.birthdayMonth = shown[1];
    data.birthdayDay = shown[2];
    AppInfo::instance().CustomerDat = data;
    (void)forIdentification;
    Q_EMIT self->formsChanged();
  });
}

void ModalCustomerDat::confirmIdentity() {
  // Compared as numbers, so a chosen "1990-02-03" matches a stored "1990-2-3". A stored birthday
  // that cannot be read never matches and leads to the offer to register again.
  const QString chosen = BirthdayText(chosenBirthDate());
  if (SameBirthday(chosen, AppInfo::instance().CustomerDat.birthday)) {
    MoveToNext(Step::Menu);
    return;
  }
  QPointer<ModalCustomerDat> self(this);
  stack()->ShowInfoScreen(T("CustomerDatIdentMismatchTitle"), T("CustomerDatIdentMismatchSentence"),
                          ScreenInfo::ONE_AND_CLOSE, [self] {
                            if (self) self->startReregistration();
                          },
                          {}, true, {}, T("CustomerDatIdentMismatchBtnTitle"));
}

void ModalCustomerDat::ReregistrationTapped() {
  QPointer<ModalCustomerDat> self(this);
  stack()->ShowInfoScreen(T("CustomerDatIdentReregiReconfirmTitle"), T("CustomerDatIdentReregiReconfirmSentence"),
                          ScreenInfo::ONE_AND_CLOSE, [self] {
                            if (self) self->startReregistration();
                          },
                          {}, true, {}, T("CustomerDatIdentReregiReconfirmBtnTitle"));
}

void ModalCustomerDat::startReregistration() {
  // The record is emptied first, so the next modal fills its forms from an empty one. The stack
  // pointer is taken before Hide, so the agreement opens without using the modal. No callbacks are
  // passed on to it.
  AppInfo::instance().CustomerDat = Wire::CustomerDat{};
  PopupStack* popups = stack();
  Hide();
  CustomerDatPrompts::ShowAgreement(popups);
}

void ModalCustomerDat::MenuInputTapped() { MoveToNext(Step::Input); }

// ---- Primary button

bool ModalCustomerDat::primaryEnabled() const {
  switch (StepNow) {
    case Step::Email:
      return email_.IsValid && !email_.TextValue().isEmpty();
    case Step::Passcode:
      return passcode_.IsValid;
    case Step::Input: {
      for (const ButtonCDForm* f : {&nameLast_, &nameFirst_, &kanaLast_, &kanaFirst_, &postal_, &city_, &town_})
        if (!f->IsValid) return false;
      return sex_.IsValid && prefecture_.IsValid &&
             CustomerDatRules::CheckBirthDate(chosenBirthDate(), PinoDateTime::Now()) == BirthDateVerdict::Valid;
    }
    case Step::Identification:
      return year_.IsValid && month_.IsValid && day_.IsValid;
    default:
      return true;
  }
}

void ModalCustomerDat::PrimaryTapped() {
  if (requestRunning_) return;
  // A tap while the step is incomplete does not act but shows what is missing. One input error
  // goes to the short message, several to an error screen that lists them under text 357.
  if (!primaryEnabled()) {
    if (StepNow == Step::Email) email_.CheckValidAndDisplay();
    if (StepNow == Step::Passcode) passcode_.CheckValidAndDisplay();
    if (StepNow == Step::Input) {
      const QStringList lines = CollectInputErrors();
      if (lines.size() == 1 && ButtonCDForm::ShowMessage())
        ButtonCDForm::ShowMessage()(lines.first());
      else if (lines.size() > 1)
        stack()->ShowErrorScreen(T("CustomerDatInputErrorTitleShort"),
                                 ButtonCDForm::ErrorTextOf()(357) + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')));
    }
    return;
  }
  switch (StepNow) {
    case Step::Email:
      sendMail();
      break;
    case Step::Passcode:
      checkPasscode();
      break;
    case Step::Input:
      // The birthday text is formed only here, once primaryEnabled has found the date valid; 3
      // February 1990 becomes "1990-02-03".
      AppInfo::instance().CustomerDat.birthday = BirthdayText(chosenBirthDate());
      MoveToNext(Step::Verify);
      break;
    case Step::Verify:
      save();
      break;
    case Step::Done:
      Hide();
      break;
    case Step::Identification:
      confirmIdentity();
      break;
    case Step::Menu:
      // From the menu the primary button takes the e-mail route with a new passcode, while
      // MenuInputTapped goes straight to the forms.
      MoveToNext(Step::Email);
      break;
    default:
      break;
  }
}

// The rows come from the stored record, not from the forms, so the verify step shows what
// copyInputToData has written.
QVariantList ModalCustomerDat::dataRows() const { return CustomerDatPrompts::DataRows(); }
