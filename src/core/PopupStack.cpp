/*
 * Decides which overlay the user sees. popupScreens_ holds the entries sorted by precedence,
 * popupLayer_ the overlays that exist, and the head of the first list is the one made visible. The
 * Show methods fill a dialog and hand it to AddPopupScreen, which sorts it in;
 * DeletePopupScreenAndShowNext takes one out, runs a callback and raises the next head. Loading
 * screen, short message, modal and menu live outside that queue in one slot each. Changes are
 * announced by signals, from which PopupLayers builds and drops the visible items.
 */
#include "core/PopupStack.h"

#include <QPointer>

#include <QLoggingCategory>
#include <QSysInfo>

#include <algorithm>

#include "BuildSettings.h"
#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/ModalScreen.h"
#include "core/ScreenError.h"
#include "core/ScreenInfoScroll.h"
#include "core/ScreenLoading.h"
#include "core/ShortMessageScreen.h"

Q_LOGGING_CATEGORY(lcPopup, "tessera.popup")

namespace {
constexpr int kAuthError = 311;
constexpr int kNoResponse = 501;
constexpr int kUnexpected = 500;
constexpr int kApiError = 1;

// Codes whose server list of item codes goes with the dialog.
bool TakesCodeList(int code) {
  // For example 404 keeps its list, while 300, 311 and anything above 500 go without.
  return code <= kUnexpected && code != 300 && code != kAuthError;
}
}  // namespace

// Entries not set here, such as openUrl and contactEncrypt, stay empty. Calling an empty
// std::function throws, so the stack tests an entry before using it.
PopupServices PopupServices::Defaults() {
  PopupServices s;
  s.text = [](const QString& key) { return LanguageContoller::Get(key); };
  // No value makes GetErrorText fall back to the built-in text.
  s.serverErrorText = [](int) { return std::optional<QString>(); };
  s.storedSignIn = [] { return SignInSnapshot{}; };
  s.deviceModel = [] {
    return QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture();
  };
  s.operatingSystem = [] { return QSysInfo::prettyProductName(); };
  s.appVersion = [] { return QString::fromLatin1(BuildSettings::AppVersion); };
  s.storeLink = [] { return Constants::StoreLinkAndroid(); };
  s.contactFormUrl = [] { return Constants::MenuUrlContact(); };
  s.log = [](const QString& line) { qCInfo(lcPopup).noquote() << line; };
  s.debugLog = [](const QString& line) { qCDebug(lcPopup).noquote() << line; };
  return s;
}

PopupStack::PopupStack(QObject* parent) : QObject(parent), services(PopupServices::Defaults()) {}

PopupStack::~PopupStack() = default;

// --- the stack -------------------------------------------------------------

void PopupStack::AddToLayer(PopupOverlay* overlay) {
  // Announced when it enters the stack: only then is it set up for its template.
  popupLayer_.append(overlay);
}

// Does not touch popupScreens_: the caller must have removed the overlay's entry already, or made
// sure that it has none.
void PopupStack::DestroyOverlay(PopupOverlay* overlay) {
  overlay->setVisible(false);
  popupLayer_.removeAll(overlay);
  // Announced first so that the overlay's view goes before the overlay itself.
  Q_EMIT overlaysChanged();
  // Deferred: the overlay may be destroying itself from one of its own slots.
  overlay->deleteLater();
}

bool PopupStack::HasEntry(const PopupOverlay* overlay) const {
  return std::any_of(popupScreens_.cbegin(), popupScreens_.cend(),
                     [overlay](const PopupHierarchy& e) { return e.popup == overlay; });
}

// Waiting entries count too, not just the visible one, so a second authentication dialog is not
// queued behind an error already on its way.
bool PopupStack::HasAuthErrorEntry() const {
  return std::any_of(popupScreens_.cbegin(), popupScreens_.cend(),
                     [](const PopupHierarchy& e) { return e.code == kAuthError; });
}

void PopupStack::DropDeadEntries() {
  popupScreens_.removeIf([](const PopupHierarchy& e) { return e.popup.isNull(); });
  popupLayer_.removeIf([](const QPointer<PopupOverlay>& overlay) { return overlay.isNull(); });
}

// Adding does not mean showing: an entry of lower precedence than the head stays hidden until
// those before it are gone.
void PopupStack::AddPopupScreen(const PopupHierarchy& entry) {
  if (!entry.popup) return;
  // An overlay deleted behind the stack's back (its owner went away) must not head it.
  DropDeadEntries();
  if (!popupLayer_.contains(entry.popup)) AddToLayer(entry.popup);
  popupScreens_.append(entry);
  // Smaller hierarchy values come first. The sort is stable, so equal entries keep their order of
  // arrival: a second error dialog waits behind the first instead of covering it.
  std::stable_sort(
      popupScreens_.begin(), popupScreens_.end(),
      [](const PopupHierarchy& a, const PopupHierarchy& b) { return a.hierarchy < b.hierarchy; });
  PopupOverlay* top = popupScreens_.first().popup;
  // The others are hidden first so that two overlays are never visible together.
  if (popupLayer_.size() >= 2)
    for (const auto& overlay : popupLayer_)
      if (overlay && overlay != top) overlay->setVisible(false);
  // When the head was visible before, this changes nothing and OnShown does not run again.
  top->setVisible(true);
  Q_EMIT overlaysChanged();
}

void PopupStack::AddPopupScreen(PopupOverlay* popup, Hierarchy hierarchy, int code) {
  AddPopupScreen(PopupHierarchy{popup, hierarchy, code});
}

// Removes the named overlay, or the visible one when popupObj is null, then runs the callback and
// raises the next. The callback runs even when there was nothing to remove.
void PopupStack::DeletePopupScreenAndShowNext(Callback callback, PopupOverlay* popupObj) {
  if (!popupScreens_.isEmpty()) {
    // A copy, because DestroyOverlay takes elements out of popupLayer_ while the loop is running.
    const auto layer = popupLayer_;
    for (const auto& overlay : layer) {
      if (!overlay) continue;
      const bool target = popupObj ? overlay == popupObj : overlay->isVisible();
      if (target && HasEntry(overlay)) {
        // A named overlay is removed wherever it waits: a callback may have
        // raised a better overlay over it before it asked to go.
        popupScreens_.removeIf([&](const PopupHierarchy& e) { return e.popup == overlay; });
        DestroyOverlay(overlay);
        break;
      }
      // A visible overlay without an entry could never be reached through the queue again, so it
      // is destroyed in passing and the search goes on.
      if (overlay->isVisible() && !HasEntry(overlay)) {
        DebugLog(QStringLiteral("unknown transform del"));
        DestroyOverlay(overlay);
      }
    }
  }
  // Runs after the removal but before the next overlay is raised, so a dialog opened by the
  // callback is sorted in among those waiting and the best of them is shown.
  if (callback) callback();
  ShowPopupScreenZero();
  DebugLog(QStringLiteral("delPopup list:%1 obj:%2").arg(popupScreens_.size()).arg(popupLayer_.size()));
}

// Heads whose overlay has been deleted or has left the layer are discarded until a usable one
// turns up or the list is empty.
void PopupStack::ShowPopupScreenZero() {
  while (!popupScreens_.isEmpty()) {
    PopupOverlay* first = popupScreens_.first().popup;
    if (first && popupLayer_.contains(first)) {
      first->setVisible(true);
      return;
    }
    popupScreens_.removeFirst();
  }
}

// Acts only while the overlay is on screen; one that is still waiting in the queue stays there,
// unlike with DeletePopupScreenAndShowNext.
void PopupStack::HideSPerformancePopupScreen(PopupOverlay* popupObj) {
  if (!popupObj || !popupObj->isVisible() || !HasEntry(popupObj)) return;
  DeletePopupScreenAndShowNext({}, popupObj);
}

PopupOverlay* PopupStack::VisiblePopup() const {
  for (const auto& overlay : popupLayer_)
    if (overlay && overlay->isVisible()) return overlay;
  return nullptr;
}

// --- dialogs ---------------------------------------------------------------

ScreenInfo* PopupStack::ShowInfoScreen(const QString& title, const QString& message,
                                       ScreenInfo::ButtonMode mode, Callback primmaryCallback,
                                       Callback closeCallback, bool yesWithHide, const QString& infoCode,
                                       const QString& primaryTitle, Hierarchy hierarchy) {
  auto* dialog = CreatePopup<ScreenInfo>();
  // Filled before it is added, since AddPopupScreen may make it visible at once and so trigger
  // OnShown.
  dialog->Show(title, message, mode, std::move(primmaryCallback), std::move(closeCallback), yesWithHide,
               infoCode, primaryTitle);
  AddPopupScreen(dialog, hierarchy);
  return dialog;
}

ScreenInfo* PopupStack::ShowInfoTwoBtnScreen(const QString& title, const QString& message,
                                             ScreenInfo::ButtonMode mode, Callback upperCallback,
                                             Callback lowerCallback, Callback closeCallback, bool yesWithHide,
                                             const QString& infoCode, const QString& upperBtnTitle,
                                             const QString& lowerBtnTitle, bool isLarge,
                                             Hierarchy hierarchy) {
  auto* dialog = CreatePopup<ScreenInfo>();
  dialog->Show2Btn(title, message, mode, std::move(upperCallback), std::move(lowerCallback),
                   std::move(closeCallback), yesWithHide, infoCode, upperBtnTitle, lowerBtnTitle, isLarge);
  AddPopupScreen(dialog, hierarchy);
  return dialog;
}

ScreenInfo* PopupStack::ShowInfoThreeBtnScreen(const QString& title, const QString& message,
                                               ScreenInfo::ButtonMode mode, Callback upperCallback,
                                               Callback centerCallback, Callback lowerCallback,
                                               Callback closeCallback, int yesWithHideFlags,
                                               const QString& infoCode, const QString& upperBtnTitle,
                                               const QString& centerBtnTitle, const QString& lowerBtnTitle,
                                               Hierarchy hierarchy) {
  auto* dialog = CreatePopup<ScreenInfo>();
  dialog->Show3Btn(title, message, mode, std::move(upperCallback), std::move(centerCallback),
                   std::move(lowerCallback), std::move(closeCallback), yesWithHideFlags, infoCode,
                   upperBtnTitle, centerBtnTitle, lowerBtnTitle);
  AddPopupScreen(dialog, hierarchy);
  return dialog;
}

ScreenInfo* PopupStack::ShowNewVersionScreen(const QString& title, const QString& message, int status) {
  auto* dialog = CreatePopup<ScreenInfo>();
  dialog->ShowNewVersion(title, message, status);
  AddPopupScreen(dialog, Hierarchy::Default);
  return dialog;
}

// Answers null when the dialog is suppressed: an offline code with ignoreOffline set, or a second
// authentication error. The callback is then dropped without being run, so a caller that waits for
// it must check the result.
ScreenError* PopupStack::ShowErrorScreen(int code, bool ignoreOffline, Callback cb, const QList<int>& codes) {
  // Codes 0 and 501 are treated alike and both shown as 501; code 1 is shown as 500. Other codes
  // keep their own number.
  const bool offline = code == kNoResponse || code == 0;
  if (offline && ignoreOffline) return nullptr;
  if (code == kAuthError && HasAuthErrorEntry()) return nullptr;
  auto* dialog = CreatePopup<ScreenError>();
  if (offline)
    dialog->ShowCode(kNoResponse, {}, std::move(cb));
  else if (code == kApiError)
    dialog->ShowCode(kUnexpected, {}, std::move(cb));
  else
    dialog->ShowCode(code, TakesCodeList(code) ? codes : QList<int>{}, std::move(cb));
  if (code == kAuthError)
    AddPopupScreen(dialog, Hierarchy::AuthError, kAuthError);
  else
    AddPopupScreen(dialog, Hierarchy::Error);
  return dialog;
}

// With the texts given directly there is no code to judge, so this form always shows a dialog.
ScreenError* PopupStack::ShowErrorScreen(const QString& title, const QString& message, Callback cb) {
  auto* dialog = CreatePopup<ScreenError>();
  dialog->ShowTexts(title, message, std::move(cb));
  AddPopupScreen(dialog, Hierarchy::Error);
  return dialog;
}

ScreenInfoScroll* PopupStack::ShowInfoScrollScreen(const QString& title, const QString& body) {
  auto* scroll = CreatePopup<ScreenInfoScroll>();
  scroll->Show(title, body);
  AddPopupScreen(scroll, Hierarchy::Default);
  return scroll;
}

ScreenInfoScroll* PopupStack::ShowLicenseScreen() {
  return ShowInfoScrollScreen(Text(QStringLiteral("LicenseTitle")), Text(QStringLiteral("LicenseBody")));
}

void PopupStack::HideInfoScreen() {
  // With null as the target, the overlay visible at this moment is the one that goes, whatever its
  // type.
  DeletePopupScreenAndShowNext({}, nullptr);
}
void PopupStack::HideErrorScreen() {
  DeletePopupScreenAndShowNext({}, nullptr);
}
void PopupStack::HideCustomerDatAgreementScreen() {
  DeletePopupScreenAndShowNext({}, nullptr);
}

// Answers an empty URL as soon as one of the three values cannot be encrypted, so a link is never
// built from part of them.
QUrl PopupStack::ContactFormUrl() const {
  const SignInSnapshot signIn = services.storedSignIn ? services.storedSignIn() : SignInSnapshot{};
  const QString version = services.appVersion ? services.appVersion() : QString();
  QStringList params;
  // The order fixes the query names below: the AID goes out as a, the phone number as b and the
  // version as c.
  for (const QString& plain : {signIn.aid, signIn.loginTel, version}) {
    const QString cipher = services.contactEncrypt ? services.contactEncrypt(plain) : QString();
    // No cipher text (a configuration fault): never fall back to the plain values.
    if (cipher.isEmpty()) return {};
    // The cipher answers Base64, whose "+", "/" and "=" would not survive a
    // query as they stand; encode them so the server reads the cipher's text.
    params << QString::fromLatin1(QUrl::toPercentEncoding(cipher));
  }
  const QString base = services.contactFormUrl ? services.contactFormUrl() : QString();
  const QString url = base + QStringLiteral("?a=") + params[0] + QStringLiteral("&b=") + params[1] +
                      QStringLiteral("&c=") + params[2];
  // The text is percent-encoded already, so it is read as such. Strict mode turns malformed text
  // into an invalid URL, which OpenContactForm refuses.
  return QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
}

// Without the service entry neither callback is run.
void PopupStack::ShowCustomerDatAgreementScreen(Callback positive, Callback negative) {
  if (services.showCustomerDatAgreement) services.showCustomerDatAgreement(this, std::move(positive), std::move(negative));
}

void PopupStack::ShowCustomerDatUpdateScreen(Callback positive, Callback negative) {
  if (services.showCustomerDatUpdate) services.showCustomerDatUpdate(this, std::move(positive), std::move(negative));
}

void PopupStack::ShowContactAgreementScreen() {
  if (!services.showContactAgreement) return;
  // The user may answer after the stack has been destroyed; the guarded pointer turns the answer
  // into a no-op then.
  QPointer<PopupStack> self(this);
  services.showContactAgreement(this, [self] {
    if (self) self->OpenContactForm();
  }, {});
}

void PopupStack::OpenContactForm() {
  const QUrl url = ContactFormUrl();
  // Covers the empty URL of a failed encryption as well as a configured address that is not https.
  if (!url.isValid() || url.scheme() != QLatin1String("https")) {
    DebugLog(QStringLiteral("contact form: no usable link"));
    return;
  }
  if (services.openUrl) services.openUrl(url);
}

// --- texts -----------------------------------------------------------------

QString PopupStack::GetErrorText(int code) const {
  return GetErrorText(code,
                      DefaultErrorMessageText(code).value_or(QStringLiteral("システムエラーが発生しました")));
}

QString PopupStack::GetErrorText(int code, const QString& defaultText) const {
  if (services.serverErrorText)
    if (auto text = services.serverErrorText(code)) return *text;
  return defaultText;
}

QString PopupStack::Text(const QString& key) const {
  return services.text ? services.text(key) : QString();
}

void PopupStack::Log(const QString& line) const {
  if (services.log) services.log(line);
}

void PopupStack::DebugLog(const QString& line) const {
  if (services.debugLog) services.debugLog(line);
}

void PopupStack::DoNothing() {
  Log(QStringLiteral("Tapped"));
}

// --- single slots ----------------------------------------------------------

void PopupStack::ShowLoadingScreen(const QString& message, const QString& notice) {
  // A repeated call keeps the screen already up, together with its texts. Calls are not counted,
  // so a single HideLoadingScreen ends it.
  if (loading_) return;
  loading_ = new ScreenLoading(this);
  // A notice passed without a message is not used.
  if (!message.isEmpty()) loading_->SetTexts(message, notice);
  Q_EMIT loadingChanged();
}

void PopupStack::HideLoadingScreen() {
  if (!loading_) return;
  ScreenLoading* loading = loading_;
  // The slot is emptied and announced before deletion, so that views let go of the screen while it
  // still exists.
  loading_ = nullptr;
  Q_EMIT loadingChanged();
  loading->deleteLater();
}

void PopupStack::ShowShortMessageScreen(const QString& message, Callback callback) {
  // A new message replaces the current one at once; messages do not queue.
  HideShortMessageScreen();
  shortMessage_ = new ShortMessageScreen(this);
  shortMessage_->Show(message, std::move(callback));
  Q_EMIT shortMessageChanged();
}

void PopupStack::HideShortMessageScreen() {
  if (!shortMessage_) return;
  DestroyShortMessage(shortMessage_);
}

void PopupStack::DestroyShortMessage(ShortMessageScreen* message) {
  // The message may already have been replaced by a newer one. In that case the slot stays as it
  // is and just the old object is deleted.
  if (shortMessage_ == message) {
    shortMessage_ = nullptr;
    Q_EMIT shortMessageChanged();
  }
  message->deleteLater();
}

void PopupStack::ShowModalScreen(ModalScreen* modal, Callback positiveCallback, Callback negativeCallback) {
  // Showing the same modal again must not destroy it, hence the comparison.
  if (modal_ && modal_ != modal) DestroyModal(modal_);
  // The stack becomes the owner, so the modal is deleted with it at the latest.
  modal->setParent(this);
  modal_ = modal;
  Q_EMIT modalChanged();
  // Comes after the signal: by then the layer can have created its item, which follows the modal's
  // visibility from there on.
  modal->Show(std::move(positiveCallback), std::move(negativeCallback));
}

void PopupStack::DestroyModal(ModalScreen* modal) {
  // Clears the slot only if this modal still occupies it, so a late call for an old modal leaves
  // its successor on screen.
  if (modal_ == modal) {
    modal_ = nullptr;
    Q_EMIT modalChanged();
  }
  modal->deleteLater();
}

void PopupStack::HideCustomerDatModal() {
  if (modal_) DestroyModal(modal_);
}

void PopupStack::HideVersionModal() {
  if (modal_) DestroyModal(modal_);
}

// Takes ownership of the menu and deletes the previous one later. Null empties the slot, and
// passing the current menu again has no effect.
void PopupStack::SetMenuScreen(QObject* menu) {
  if (menu_ == menu) return;
  if (menu_) menu_->deleteLater();
  menu_ = menu;
  if (menu_) menu_->setParent(this);
  Q_EMIT menuChanged();
}

void PopupStack::HideMenuScreen() {
  SetMenuScreen(nullptr);
}

// --- back key --------------------------------------------------------------

PinoEnums::WindowBackStatus PopupStack::HistoryClosePopup() {
  using Status = PinoEnums::WindowBackStatus;
  // An overlay deleted by its owner leaves a null entry behind. Such entries go first, and the
  // next overlay is raised, so that the back key reaches a dialog the user can see.
  if (std::any_of(popupScreens_.begin(), popupScreens_.end(),
                  [](const PopupHierarchy& e) { return e.popup.isNull(); })) {
    DropDeadEntries();
    ShowPopupScreenZero();
  }
  if (popupScreens_.isEmpty()) return Status::NoWindow;
  PopupOverlay* top = popupScreens_.first().popup;
  // Only the head is asked. If it refuses, NotClosed tells the caller that a popup is still open,
  // as opposed to NoWindow for an empty stack.
  if (top && top->HistoryClose()) return Status::Closed;
  return Status::NotClosed;
}

PinoEnums::WindowBackStatus PopupStack::HistoryCloseModal() {
  using Status = PinoEnums::WindowBackStatus;
  if (modal_ && modal_->HistoryClose()) return Status::Closed;
  return Status::NoWindow;
}

// --- exposed to QML --------------------------------------------------------

QList<QObject*> PopupStack::overlays() const {
  QList<QObject*> list;
  for (const auto& overlay : popupLayer_)
    if (overlay) list.append(overlay.data());
  return list;
}

// Null while the slot is empty, which PopupLayers takes as nothing to present.
QObject* PopupStack::loadingObject() const {
  return loading_.data();
}
QObject* PopupStack::shortMessageObject() const {
  return shortMessage_.data();
}
QObject* PopupStack::modalObject() const {
  return modal_.data();
}

ScreenLoading* PopupStack::currentLoadingScreen() const {
  return loading_;
}
ShortMessageScreen* PopupStack::currentShortMessageScreen() const {
  return shortMessage_;
}
ModalScreen* PopupStack::currentModalScreen() const {
  return modal_;
}
