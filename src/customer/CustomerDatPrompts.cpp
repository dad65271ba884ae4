/*
 * Runs the dialogs that ask for consent or confirmation around customer data. The helpers at the
 * end create a prompt on the popup stack, hand it the callbacks and add it; the shared base guards
 * the buttons and handles closing. When the agreement or the update prompt leads on to the
 * customer-data modal, it moves both callbacks into it, and the modal answers the caller from then
 * on. Fetched data go into the AppInfo singleton, from which the data rows are read back.
 */
#include "customer/CustomerDatPrompts.h"

#include <QPointer>
#include <QVariantMap>

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "customer/CustomerDatRules.h"
#include "customer/ModalCustomerDat.h"
#include "net/API.h"
#include "store/AppInfo.h"

namespace {

QString T(const char* key) { return LanguageContoller::Get(QString::fromLatin1(key)); }

QVariantMap Link(const char* captionKey, const QString& url) {
  return {{QStringLiteral("caption"), T(captionKey)}, {QStringLiteral("url"), url}};
}

QVariantMap Block(const QString& text) { return {{QStringLiteral("text"), text}}; }

}  // namespace

// ---- shared behaviour

void CustomerDatPrompt::Show(Callback positiveCallback, Callback negativeCallback) {
  // The callbacks are stored before OnShow runs, because an override may start work whose failure
  // path takes negative_, as the update prompt does.
  positive_ = std::move(positiveCallback);
  negative_ = std::move(negativeCallback);
  OnShow();
}

// Keeps each button name in tapped_ for the life of the prompt, so a second tap on the same button
// returns false while another button still passes. Callers with further conditions test those
// first, so a tap refused for another reason does not use up the button.
bool CustomerDatPrompt::FirstTap(const char* button) {
  const QString name = QString::fromLatin1(button);
  if (tapped_.contains(name)) {
    LogIgnoredTap(button);
    return false;
  }
  tapped_ << name;
  return true;
}

void CustomerDatPrompt::CloseTapped() {
  if (!closeVisible_ || !FirstTap("CloseTapped")) return;
  // The callback is moved to a local before RemoveSelf, so running it afterwards needs no member
  // of the prompt.
  Callback negative = std::move(negative_);
  RemoveSelf();
  if (negative) negative();
}

void CustomerDatPrompt::BackgroundTapped() {
  if (closeVisible_)
    CloseTapped();
  else
    DoNothing();
}

// Returns true when the prompt has a visible close button, even if CloseTapped ignored a repeated
// tap; false means nothing was done here.
bool CustomerDatPrompt::HistoryClose() {
  if (!closeVisible_) return false;
  CloseTapped();
  return true;
}

void CustomerDatPrompt::OpenLink(const QString& url) {
  const QUrl target(url);
  if (target.scheme() != QLatin1String("https")) return;
  if (PopupStack* s = stack(); s && s->services.openUrl) s->services.openUrl(target);
}

// ---- the customer-data agreement

std::function<void(PopupStack*, int, CustomerDatPrompt::Callback, CustomerDatPrompt::Callback)>&
ScreenCustomerDatAgreement::OpenModal() {
  // A function-local static returned by reference: assigning to the result replaces the opener for
  // later calls, those of the update prompt included. The step travels as an int and becomes a
  // ModalCustomerDat::Step again here.
  static std::function<void(PopupStack*, int, Callback, Callback)> open =
      [](PopupStack* stack, int step, Callback positive, Callback negative) {
        if (!stack) return;
        auto* modal = new ModalCustomerDat(stack);
        modal->Show(ModalCustomerDat::Step(step), std::move(positive), std::move(negative));
      };
  return open;
}

ScreenCustomerDatAgreement::ScreenCustomerDatAgreement(PopupStack* stack) : CustomerDatPrompt(stack) {
  title_ = T("CustomerDatAgreementTitle");
  message_ = T("CustomerDatAgreementMessage0") + QStringLiteral("\n\n") + LanguageContoller::LoadTextFile(QStringLiteral("kiyaku"));
  protection_ = LanguageContoller::LoadTextFile(QStringLiteral("kiyaku_hogo"));
  personal_ = LanguageContoller::LoadTextFile(QStringLiteral("kiyaku_kojin"));
  links_ = {Link("CustomerDatAgreementLinkTitle0", Constants::CustomerDatAgreementLinkUrl0()),
            Link("CustomerDatAgreementLinkTitle1", Constants::CustomerDatAgreementLinkUrl1()),
            Link("CustomerDatAgreementLinkTitle2", Constants::CustomerDatAgreementLinkUrl2()),
            Link("CustomerDatAgreementLinkTitle3", Constants::CustomerDatAgreementLinkUrl3())};
}

QUrl ScreenCustomerDatAgreement::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/customer/ScreenCustomerDatAgreement.qml"));
}

QString ScreenCustomerDatAgreement::primaryTitle() const { return T("CustomerDatAgreementBtnTitle"); }
QString ScreenCustomerDatAgreement::agreeTitle() const { return T("CustomerDatAgreementCheckTitle"); }

void ScreenCustomerDatAgreement::SetAgreed(bool agreed) {
  if (agreed_ == agreed) return;
  agreed_ = agreed;
  Q_EMIT changed();
}

void ScreenCustomerDatAgreement::PrimaryTapped() {
  // agreed_ is tested before FirstTap, so a tap made before agreeing is not remembered and the
  // next one still works.
  if (!agreed_ || !FirstTap("PrimaryTapped")) return;
  // The stack pointer and both callbacks are taken out first; the modal opens before this prompt
  // is removed.
  PopupStack* popups = stack();
  Callback positive = std::move(positive_), negative = std::move(negative_);
  OpenModal()(popups, int(ModalCustomerDat::Step::Email), std::move(positive), std::move(negative));
  RemoveSelf();
}

// ---- the update prompt

ScreenCustomerDatUpdate::Fetch& ScreenCustomerDatUpdate::FetchData() {
  static Fetch fetch = [](std::function<void(const Wire::ResponseCD&)> done) {
    API::instance().CustormerDataGet(AppInfo::instance().SessionId, std::move(done));
  };
  return fetch;
}

ScreenCustomerDatUpdate::ScreenCustomerDatUpdate(PopupStack* stack) : CustomerDatPrompt(stack) {
  title_ = T("CustomerDatMenuTitle");
}

QUrl ScreenCustomerDatUpdate::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/customer/ScreenCustomerDatUpdate.qml"));
}

QStringList ScreenCustomerDatUpdate::buttonTitles() const {
  return {T("CustomerDatMenuBtnEmailTitle"), T("CustomerDatMenuBtnInputTitle"), T("CustomerDatMenuBtnNoneTitle")};
}

QVariantList ScreenCustomerDatUpdate::dataRows() const { return CustomerDatPrompts::DataRows(); }

void ScreenCustomerDatUpdate::OnShow() {
  PopupStack* popups = stack();
  if (!popups) return;
  popups->ShowLoadingScreen();
  // The answer can arrive after the prompt is gone. The QPointer then reads null and only the
  // loading screen is taken down, which comes before that check so that it cannot stay up.
  QPointer<ScreenCustomerDatUpdate> self(this);
  FetchData()([self, popups](const Wire::ResponseCD& r) {
    popups->HideLoadingScreen();
    if (!self) return;
    if (r.status_cd != 200) {
      // The prompt goes first, by its own identity; the error's closing
      // then runs the negative callback.
      Callback negative = std::move(self->negative_);
      self->RemoveSelf();
      popups->ShowErrorScreen(r.status_cd, false, [negative] {
        if (negative) negative();
      });
      return;
    }
    // The picker texts are derived on a copy, and the complete record then replaces the stored
    // one. A birthday "1990-02-03" gives "1990年", "2月" and "3日", which DataRows joins into one
    // value; an unreadable birthday gives three empty texts.
    Wire::CustomerDat data = r.data;
    const QStringList shown = CustomerDatRules::BirthdayDisplayTexts(data.birthday);
    data.birthdayYear = shown[0];
    data.birthdayMonth = shown[1];
    data.birthdayDay = shown[2];
    AppInfo::instance().CustomerDat = data;
    self->dataVisible_ = true;
    Q_EMIT self->changed();
  });
}

// Shared by the e-mail and input buttons, each under its own tap name. Both callbacks move on to
// the modal, and stack() is read before RemoveSelf.
void ScreenCustomerDatUpdate::openModalAt(int step, const char* button) {
  if (!FirstTap(button)) return;
  Callback positive = std::move(positive_), negative = std::move(negative_);
  ScreenCustomerDatAgreement::OpenModal()(stack(), step, std::move(positive), std::move(negative));
  RemoveSelf();
}

void ScreenCustomerDatUpdate::EmailTapped() { openModalAt(int(ModalCustomerDat::Step::Email), "EmailTapped"); }
void ScreenCustomerDatUpdate::InputTapped() { openModalAt(int(ModalCustomerDat::Step::Input), "InputTapped"); }

void ScreenCustomerDatUpdate::NoChangeTapped() {
  if (!FirstTap("NoChangeTapped")) return;
  AppInfo& info = AppInfo::instance();
  // Confirming unchanged data renews the time stamp. It is set and saved before the positive
  // callback runs, so the callback already sees it; no request is made here.
  info.CustomerDatRecorded = PinoExtensions::ToServerPattern(PinoDateTime::Now());
  info.Save();
  Callback positive = std::move(positive_);
  RemoveSelf();
  if (positive) positive();
}

// ---- the contact-form agreement

PopupAgreementContact::PopupAgreementContact(PopupStack* stack) : CustomerDatPrompt(stack) {
  title_ = T("ContactFormTitle");
  blocks_ = {Block(T("ContactFormText0")), Link("ContactFormLinkTitle0", Constants::ContactFormLinkUrl0()),
             Block(T("ContactFormText1")), Link("ContactFormLinkTitle1", Constants::ContactFormLinkUrl1()),
             Block(T("ContactFormText2")), Link("ContactFormLinkTitle2", Constants::ContactFormLinkUrl2())};
}

QUrl PopupAgreementContact::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/customer/PopupAgreementContact.qml"));
}

QString PopupAgreementContact::primaryTitle() const { return T("ContactFormGoBtnTitle"); }

void PopupAgreementContact::PrimaryTapped() {
  if (!FirstTap("PrimaryTapped")) return;
  Callback positive = std::move(positive_);
  if (positive) positive();
  RemoveSelf();
}

// ---- showing them

namespace CustomerDatPrompts {

// Creates, starts and then adds the prompt. Without a stack it returns null and the callbacks are
// dropped unrun, so a caller must check the result before using it.
template <typename T>
T* ShowPrompt(PopupStack* stack, CustomerDatPrompt::Callback positive, CustomerDatPrompt::Callback negative) {
  if (!stack) return nullptr;
  auto* prompt = stack->CreatePopup<T>();
  prompt->Show(std::move(positive), std::move(negative));
  stack->AddPopupScreen(prompt, PinoEnums::PopupHierarchy::Default);
  return prompt;
}

ScreenCustomerDatAgreement* ShowAgreement(PopupStack* stack, CustomerDatPrompt::Callback positive,
                                          CustomerDatPrompt::Callback negative) {
  return ShowPrompt<ScreenCustomerDatAgreement>(stack, std::move(positive), std::move(negative));
}

ScreenCustomerDatUpdate* ShowUpdate(PopupStack* stack, CustomerDatPrompt::Callback positive,
                                    CustomerDatPrompt::Callback negative) {
  return ShowPrompt<ScreenCustomerDatUpdate>(stack, std::move(positive), std::move(negative));
}

PopupAgreementContact* ShowContactAgreement(PopupStack* stack, CustomerDatPrompt::Callback positive,
                                            CustomerDatPrompt::Callback negative) {
  return ShowPrompt<PopupAgreementContact>(stack, std::move(positive), std::move(negative));
}

QVariantList DataRows() {
  const AppInfo& info = AppInfo::instance();
  const Wire::CustomerDat& d = info.CustomerDat;
  const QStringList sexes = {T("CustomerDatInputSexMale"), T("CustomerDatInputSexFemale"), T("CustomerDatInputSexOther")};
  // sex is an index into the texts: 0 male, 1 female, 2 other. Another number, such as -1, gives
  // an empty value instead of reading outside the list.
  const QString sexText = d.sex >= 0 && d.sex < sexes.size() ? sexes[d.sex] : QString();
  // The space is added only together with a building, so an address without one has no trailing
  // space.
  const QString address =
      d.prefecture + d.city + d.town_address + (d.building.isEmpty() ? QString() : QStringLiteral(" ") + d.building);
  const QList<QPair<const char*, QString>> rows = {
      {"CustomerDatInputPhoneNumLabel", info.LoginTel},
      {"CustomerDatInfoEmailLabel", d.email},
      {"CustomerDatInputNameLabel", d.last_name + d.first_name},
      {"CustomerDatInfoKanaLabel", d.last_name_kana + d.first_name_kana},
      {"CustomerDatInputBirthLabel", d.birthdayYear + d.birthdayMonth + d.birthdayDay},
      {"CustomerDatInputSexLabel", sexText},
      {"CustomerDatInfoPostalLabel", d.postcode},
      {"CustomerDatInfoAddressLabel", address},
  };
  QVariantList list;
  for (const auto& [key, value] : rows)
    list << QVariantMap{{QStringLiteral("label"), T(key)}, {QStringLiteral("value"), value}};
  return list;
}

}  // namespace CustomerDatPrompts
