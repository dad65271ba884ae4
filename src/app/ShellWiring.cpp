/*
 * Joins the parts around the screens by filling the controller's operations and the static seams
 * of the menu, the safe area and the log capture. Install makes the session check and the log
 * capture as children of the controller, so they end with it. The functions it stores look up the
 * popup stack, the menu and the saved state when they are called, which lets those appear or
 * change after the wiring. The on-screen debug log and the debug modal are wired only when
 * BuildSettings::DevOptions is set.
 */
#include "app/ShellWiring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "BuildSettings.h"
#include "core/Constants.h"
#include "core/Etc.h"
#include "core/PinoDateTime.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "diag/LogCatch.h"
#include "diag/ModalDebug.h"
#include "login/IntervalCheck.h"
#include "net/API.h"
#include "net/NetworkCheckController.h"
#include "notices/ModalVersion.h"
#include "notices/ScreenReport.h"
#include "platform/AppLifecycle.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PlatformBackend.h"
#include "store/AppInfo.h"
#include "ui/HamburgerMenu.h"
#include "ui/MarouScreen.h"
#include "ui/SafeAreaEnvironment.h"

namespace ShellWiring {

namespace {

QString operatingSystem() {
  const PlatformBackend& p = PlatformBackend::instance();
  // SDK level 34, for example, gives "Android OS API-34"; the iOS text carries no version.
  return p.isIos() ? QStringLiteral("iOS") : QStringLiteral("Android OS API-%1").arg(p.sdkLevel());
}

// Gives the log capture the current session id, passcode and customer details. The list is built
// anew at each call, so it follows a sign-in or an edit. Empty fields are not filtered out, and a
// new personal field has to be added here for the capture to know it.
QStringList storedSecrets() {
  const AppInfo& info = AppInfo::instance();
  const auto& c = info.CustomerDat;
  return {info.SessionId,  info.AccidentPasscode, c.last_name, c.first_name, c.last_name_kana, c.first_name_kana,
          c.birthday,      c.email,               c.postcode,  c.city,       c.town_address,   c.building};
}

void showReportScreen(ScreenController& sc, LogCatch* logCatch, int mode) {
  PopupStack* stack = sc.popupStack;
  if (!stack) return;
  QPointer<LogCatch> log(logCatch);
  ScreenReport::Seams seams;
  seams.permissionErrLog = [] { return AppInfo::instance().PermissionErrLog; };
  // Saved at once, so the choice is handed to the store without waiting for another change.
  seams.setPermissionErrLog = [](bool on) {
    AppInfo& info = AppInfo::instance();
    info.PermissionErrLog = on;
    info.Save();
  };
  // The user answers some time after this function has returned, hence the guarded pointer to the
  // log capture.
  seams.answered = [log](bool send) {
    if (log) log->ReportAnswered(send);
  };
  seams.openFaq = [] { BindingAndroidIos::OpenURL(Constants::ErrorLogFAQLinkURL()); };
  // The seams are moved into the report, so all of them must be set before this line.
  auto* report = stack->CreatePopup<ScreenReport>(std::move(seams));
  report->ShowReport(mode);
  stack->AddPopupScreen(report, PinoEnums::PopupHierarchy::Default);
}

void installLogCatch(ScreenController& sc) {
  auto* logCatch = new LogCatch(&sc);
  QPointer<ScreenController> controller(&sc);
  auto& seams = logCatch->seams;
  seams.showReportScreen = [controller, logCatch](int mode) {
    if (controller) showReportScreen(*controller, logCatch, mode);
  };
  seams.sendErrorLog = [](const QString& report, std::function<void(int)> answer) {
    const AppInfo& info = AppInfo::instance();
    // The sign-in values are read at sending time, and only the status code of the response is
    // passed on.
    API::instance().ErrorLog(info.aid, info.SessionId, info.LoginTel, report,
                             [answer](const API::Response& r) { answer(r.status_cd); });
  };
  seams.saveErrorLogOffline = [](const QString& report) { AppInfo::instance().SaveErrorLogOffline(report); };
  seams.permissionErrLog = [] { return AppInfo::instance().PermissionErrLog; };
  seams.showDebugScreenLog = [controller](const QString& line) {
    if (controller) controller->ShowDebugScreenLog(line);
  };
  seams.deviceModel = [] { return PlatformBackend::instance().profile().model; };
  seams.operatingSystem = operatingSystem;
  seams.knownSecrets = storedSecrets;
  // With the log capture as context object, the connection ends when it is destroyed.
  QObject::connect(&AppLifecycle::instance(), &AppLifecycle::applicationPause, logCatch, [logCatch](bool paused) {
    logCatch->SetLogStack(paused ? QStringLiteral("App : goto Background") : QStringLiteral("App : returnTo Foreground"));
  });
  // Started after its seams are filled, so that nothing it reports on starting meets an empty
  // function.
  logCatch->Start(sc.useErrorLog);
  // The bare logCatch pointer relies on the controller test: the log capture is the controller's
  // child and exists as long as the controller does, unless something deletes it earlier.
  sc.ops.ShowReportScreen = [controller, logCatch](int mode) {
    if (controller) showReportScreen(*controller, logCatch, mode);
  };
}

// The on-screen debug log's overlay in the log layer, made when the log is
// first shown with the window there (a start without debug lines never
// builds it, nor loads its monospaced font).
void installDebugLogOverlay(ScreenController& sc) {
  if (!BuildSettings::DevOptions) return;
  QPointer<ScreenController> controller(&sc);
  auto place = [controller] {
    if (!ScreenDebugLog::instance().shown()) return;
    QQuickItem* layer = controller ? controller->Layer(QStringLiteral("LogLayer")) : nullptr;
    QQmlEngine* engine = layer ? qmlEngine(layer) : nullptr;
    // The overlay is found by its object name, which is what keeps repeated signals from building
    // a second one.
    if (!engine || layer->findChild<QQuickItem*>(QStringLiteral("ScreenDebugLog"))) return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qml/diag/ScreenDebugLog.qml")));
    QObject* created = component.createWithInitialProperties(
        {{QStringLiteral("log"), QVariant::fromValue(static_cast<QObject*>(&ScreenDebugLog::instance()))}},
        qmlContext(layer));
    // Creation can fail with null or yield something that is not an item; deleting null does
    // nothing, so both cases end the same way.
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
      delete created;
      return;
    }
    item->setObjectName(QStringLiteral("ScreenDebugLog"));
    // Two parents are needed: the object parent gives ownership and lets the findChild above see
    // the overlay, while the item parent puts it on screen.
    item->setParent(layer);
    item->setParentItem(layer);
  };
  // The window and the first shown line can come in either order, so both signals try to place the
  // overlay, and the direct call below covers the case where both are already there.
  QObject::connect(&sc, &ScreenController::canvasChanged, &sc, place);
  QObject::connect(&ScreenDebugLog::instance(), &ScreenDebugLog::changed, &sc, place);
  place();
}

}  // namespace

void Install(ScreenController& sc) {
  auto& ops = sc.ops;

  // The session check lives as long as the controller.
  auto* check = new IntervalCheck(&sc);
  check->Attach();
  QPointer<IntervalCheck> checkRef(check);
  // If the check is gone, the callback is dropped without being called.
  ops.IntervalCheckOnAppStart = [checkRef](bool fromLogin, std::function<void()> callback) {
    if (checkRef) checkRef->OnAppStart(fromLogin, std::move(callback));
  };
  ops.IntervalCheckEntered = [checkRef](int performanceID, const QString& enteredTime) {
    if (checkRef) checkRef->entered(performanceID, enteredTime);
  };

  NetworkCheckController::instance().Attach();
  SafeAreaEnvironment::SetNetworkBarOwner(
      {[](MarouScreen* screen, QQuickItem* bar, bool current) {
         // A panel prepared beside the current one (Used left of Top) only takes
         // the bar's state; the current screen keeps the check.
         if (current)
           NetworkCheckController::instance().CheckAndSetBar(screen, bar);
         else
           NetworkCheckController::instance().ApplyToBar(bar);
       },
       [] { return NetworkCheckController::instance().BarHeight; }});
  HamburgerMenu::seams().customerDatRegistered = [] {
    const QDateTime recorded =
        Etc::DateTimeParse(AppInfo::instance().CustomerDatRecorded, QStringLiteral("CustomerDatRecorded"));
    // The minimum date stands for "not recorded", so only a later one counts as registered.
    return !PinoDateTime::IsMinValue(recorded);
  };
  HamburgerMenu::seams().outageAvailable = [] {
    const AppInfo& info = AppInfo::instance();
    // Both are required: a passcode left without a session id does not make the outage entry
    // available.
    return !info.AccidentPasscode.isEmpty() && !info.SessionId.isEmpty();
  };

  ops.MenuExists = [] { return HamburgerMenu::Current() != nullptr; };
  ops.MenuHistoryBack = [] {
    if (auto* menu = HamburgerMenu::Current()) menu->HistoryBack();
  };
  ops.Quit = [] { QCoreApplication::quit(); };

  QPointer<ScreenController> controller(&sc);
  // An agreement operation set earlier is kept, unlike the others here, which are overwritten.
  if (!ops.ShowContactAgreementScreen)
    ops.ShowContactAgreementScreen = [controller] {
      if (controller && controller->popupStack) controller->popupStack->ShowContactAgreementScreen();
    };
  ops.ShowVersionModal = [controller] {
    if (controller && controller->popupStack)
      controller->popupStack->ShowModalScreen(new ModalVersion(controller->popupStack));
  };
  if (BuildSettings::DevOptions) {
    ops.ShowDebugModal = [controller] {
      if (!controller || !controller->popupStack) return;
      // Whatever modal this call closes goes first, so the debug modal does not open on top of it;
      // HideDebugModal below uses the same call to close.
      controller->popupStack->HideVersionModal();
      controller->popupStack->ShowModalScreen(new ModalDebug(controller->popupStack));
    };
    ops.HideDebugModal = [controller] {
      if (controller && controller->popupStack) controller->popupStack->HideVersionModal();
    };
  }

  installLogCatch(sc);
  installDebugLogOverlay(sc);
}

}  // namespace ShellWiring
