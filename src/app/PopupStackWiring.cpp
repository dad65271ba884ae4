// Puts the popup stack into the scene controller: the controller's popup
// operations lead here, and the stack's services lead to the controller, the
// platform and the constants.
#include <QObject>

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/PopupLayers.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "customer/CustomerDatPrompts.h"
#include "customer/ModalCustomerDat.h"
#include "net/API.h"
#include "platform/BindingAndroidIos.h"
#include "store/AESCipher.h"
#include "store/AppInfo.h"

namespace {

// Fills the stack's services from the scene controller it belongs to.
void ConnectServices(PopupStack& stack, ScreenController& sc) {
  auto& s = stack.services;
  // The services are stored in the stack and called much later, so they hold the controller
  // through a guarded pointer and give an empty or neutral answer once it is gone.
  QPointer<ScreenController> controller(&sc);
  s.storedSignIn = [controller] {
    SignInSnapshot signIn;
    if (!controller) return signIn;
    const auto& ops = controller->ops;
    // The operations are looked up at each call, so they may be filled after this wiring has run.
    // One that is not set gives an empty string instead of a call through an empty function, which
    // would throw.
    signIn.aid = ops.StoredAid ? ops.StoredAid() : QString();
    signIn.sessionId = ops.StoredSessionId ? ops.StoredSessionId() : QString();
    signIn.loginTel = ops.StoredLoginPhone ? ops.StoredLoginPhone() : QString();
    signIn.sessionTime = AppInfo::instance().SessionIdTime;
    return signIn;
  };
  s.serverErrorText = [](int code) -> std::optional<QString> {
    const auto& texts = AppInfo::instance().ErrorMessageTexts;
    const auto it = texts.constFind(code);
    // No value means the code has no stored text, which the caller can tell apart from a text that
    // is stored but empty.
    if (it == texts.constEnd()) return std::nullopt;
    return *it;
  };
  // Both reset the sign-in or ticket data and save.
  s.resetStoredData = [] {
    AppInfo::instance().ResetDatA();
    AppInfo::instance().ResetDatB();
  };
  // The server's answer is dropped: whoever sends a report through this service does not learn
  // whether it arrived.
  s.sendErrorLog = [](const SignInSnapshot& signIn, const QString& report) {
    API::instance().ErrorLog(signIn.aid, signIn.sessionId, signIn.loginTel, report,
                             [](const API::Response&) {});
  };
  s.currentSceneName = [controller] { return controller ? controller->CurrentPanelName() : QString(); };
  s.isLoginSceneShown = [controller] { return controller && IsLoginScene(controller->CurrentScene()); };
  s.showOnlyLogin = [controller] {
    if (controller) controller->ShowOnlyLogin();
  };
  s.popupFooterAid = [] {
    // The footer rule is the shared one; it writes into whatever label it is given.
    QObject label;
    // A bare QObject accepts a property it does not declare as a dynamic one, so the text written
    // here can be read back below without a real label. If nothing was written, the result is an
    // empty string.
    Etc::SetPopupFooterAID(&label);
    return label.property("text").toString();
  };
  s.openUrl = [](const QUrl& url) { BindingAndroidIos::OpenURL(url.toString(QUrl::FullyEncoded)); };
  s.storeLink = [] { return Constants::StoreLinkAndroid(); };
  s.contactFormUrl = [] { return Constants::MenuUrlContact(); };
  // A failed encryption comes back as an empty string, so the caller has to treat empty output as
  // failure. The IV goes before the key in the call.
  s.contactEncrypt = [](const QString& plain) {
    return AESCipher::Encrypt(plain, Constants::ContatAES_IV(), Constants::ContatAES_KEY())
        .value_or(QString());
  };
  // The parameter hides the outer reference of the same name: the prompt opens on the stack that
  // calls the service, and nothing needs capturing.
  s.showCustomerDatAgreement = [](PopupStack* stack, auto positive, auto negative) {
    CustomerDatPrompts::ShowAgreement(stack, std::move(positive), std::move(negative));
  };
  s.showCustomerDatUpdate = [](PopupStack* stack, auto positive, auto negative) {
    CustomerDatPrompts::ShowUpdate(stack, std::move(positive), std::move(negative));
  };
  s.showContactAgreement = [](PopupStack* stack, auto positive, auto negative) {
    CustomerDatPrompts::ShowContactAgreement(stack, std::move(positive), std::move(negative));
  };
  s.log = [](const QString& line) { ScreenController::Log(line); };
  s.debugLog = [controller](const QString& line) {
    if (controller) controller->ShowDebugScreenLog(line);
  };
}

// Leads the controller's popup operations to the stack.
void ConnectOps(PopupStack& stack, ScreenController& sc) {
  // The operations live in the controller and may be called after the stack is gone, so each one
  // tests this pointer first.
  QPointer<PopupStack> p(&stack);
  auto& ops = sc.ops;
  ops.IsLoadingShown = [p] { return p && p->currentLoadingScreen() != nullptr; };
  // The menu's customer data: the holder proves the birth date first.
  ops.ShowCustomerDatModal = [p] {
    if (!p) return;
    auto* modal = new ModalCustomerDat(p.data());
    modal->Show(ModalCustomerDat::Step::Identification);
  };
  ops.ShowLoadingScreen = [p](const QString& message, const QString& notice) {
    if (p) p->ShowLoadingScreen(message, notice);
  };
  ops.HideLoadingScreen = [p] {
    if (p) p->HideLoadingScreen();
  };
  // With the stack gone the answer is NoWindow, so the back key handling gets a valid status
  // either way.
  ops.HistoryClosePopup = [p] { return p ? p->HistoryClosePopup() : PinoEnums::WindowBackStatus::NoWindow; };
  ops.HistoryCloseModal = [p] { return p ? p->HistoryCloseModal() : PinoEnums::WindowBackStatus::NoWindow; };
  ops.ShowInfoOneAndClose = [p](const QString& title, const QString& message, const QString& primaryTitle,
                                std::function<void()> action, PinoEnums::PopupHierarchy hierarchy) {
    if (p)
      p->ShowInfoScreen(title, message, ScreenInfo::ONE_AND_CLOSE, std::move(action), {}, true, {},
                        primaryTitle, hierarchy);
  };
}

// The stack of the scene controller in charge, if any.
PopupStack* CurrentStack() {
  // The clients' hooks belong to process-wide objects and can outlast a controller. They therefore
  // ask for the stack at each call instead of capturing one, and exists() is tested before
  // instance() is used.
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}

// The server client and the state store show their dialogs through the stack
// unless something else already took that part.
void ConnectClients() {
  auto& hooks = API::instance().hooks;
  // The test also makes a repeated Install harmless here: the hook set the first time is found and
  // kept.
  if (!hooks.hideLoading)
    hooks.hideLoading = [] {
      if (auto* p = CurrentStack()) p->HideLoadingScreen();
    };
  if (!hooks.showVersionDialog)
    hooks.showVersionDialog = [](const QString& title, const QString& message, int status) {
      if (auto* p = CurrentStack()) p->ShowNewVersionScreen(title, message, status);
    };
  auto& seams = AppInfo::seams();
  if (!seams.showLoading)
    seams.showLoading = [] {
      if (auto* p = CurrentStack()) p->ShowLoadingScreen();
    };
  if (!seams.hideLoading)
    seams.hideLoading = [] {
      if (auto* p = CurrentStack()) p->HideLoadingScreen();
    };
  if (!seams.showError)
    seams.showError = [](int statusCd) {
      if (auto* p = CurrentStack()) p->ShowErrorScreen(statusCd);
    };
}

}  // namespace

// The first call makes the stack and its layers; a later call for the same controller keeps both
// and only fills the services and operations again.
PopupStack& PopupStack::Install(ScreenController& sc) {
  if (!sc.popupStack) {
    sc.popupStack = new PopupStack(&sc);
    QPointer<ScreenController> controller(&sc);
    // Layers are looked up by name when they are needed, so the stack can be made before the
    // window exists.
    auto* layers = new PopupLayers(sc.popupStack, [controller](const QString& name) {
      return controller ? controller->Layer(name) : nullptr;
    });
    // Connected inside the branch that creates the layers, so a repeated Install does not add a
    // second Sync for each canvas change.
    QObject::connect(&sc, &ScreenController::canvasChanged, layers, &PopupLayers::Sync);
  }
  ConnectServices(*sc.popupStack, sc);
  ConnectOps(*sc.popupStack, sc);
  ConnectClients();
  return *sc.popupStack;
}
