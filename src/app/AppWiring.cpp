/*
 * Assembles the application at start-up: scenes are registered, the first layouts are compiled
 * ahead of need, and each feature's wiring is installed on one ScreenController. At run time,
 * window and key events pass from the desktop event filter to AppLifecycle, whose signals Wire
 * connects to the controller.
 */
#include "app/AppWiring.h"
#include "app/ShellWiring.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/AccidentWiring.h"
#include "app/ApiWiring.h"
#include "app/CompanionWiring.h"
#include "app/DistributionWiring.h"
#include "app/LoginWiring.h"
#include "app/NoticesWiring.h"
#include "app/StoreWiring.h"
#include "core/PopupStack.h"
#include "login/LoginTypes.h"
#include "core/ScreenController.h"
#include "net/API.h"
#include "platform/AppLifecycle.h"
#include "platform/DeviceProfile.h"
#include "entrance/EntranceScenes.h"
#include "store/AppInfo.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"
#include "ui/SafeAreaPlatform.h"

namespace AppWiring {

void RegisterScreens() {
  AddEntranceScenes();
  AddTicketScenes();  // the Top and Used scenes
}

void PreloadFirstLayouts(QQmlEngine& engine, const QUrl& window) {
  QList<QUrl> layouts{window};
  // The Top layout is found only if RegisterScreens has already run; otherwise it is skipped
  // without an error and loads later.
  if (const auto& table = SceneTable::instance().GetTable(); table.count(MarouScene::Top))
    layouts << table.at(MarouScene::Top).layout;
  for (const auto& [scene, layout] : LoginSceneLayouts())
    if (scene == ScreenController::SmsLoginScene()) layouts << layout;
  // Owned by the engine: a component must not outlive it.
  for (const QUrl& layout : layouts)
    if (!layout.isEmpty()) new QQmlComponent(&engine, layout, QQmlComponent::Asynchronous, &engine);
}

void Wire(ScreenController& sc, const DeviceProfile& profile) {
  auto& ops = sc.ops;
  ops.StoredSessionId = [] { return AppInfo::instance().SessionId; };
  ops.StoredAid = [] { return AppInfo::instance().aid; };
  ops.StoredLoginPhone = [] { return AppInfo::instance().LoginTel; };
  ops.StoreDeveloperLogin = [](const QString& phone, const QString& sessionId, const QString& aid) {
    AppInfo::instance().Set(phone, sessionId, aid);
  };
  // The popup stack comes first because ApiWiring::Install requires it to be in place.
  PopupStack::Install(sc);
  ApiWiring::Install(sc, API::instance());
  LoginWiring::Install(sc);
  StoreWiring::Install(sc);
  ShellWiring::Install(sc);
  CompanionWiring::Install(sc);
  AccidentWiring::Install(sc);
  DistributionWiring::Install(sc);
  NoticesWiring::Install(sc);

  static FixedSafeArea insets(profile.statusBarHeight, profile.safeAreaBottom);
  // A static is initialised only on the first call, so this assignment is what lets a later Wire
  // with another profile take effect: after a first height of 24, a second call with 47 would
  // otherwise keep 24. It is static because its address is handed to SafeAreaPlatform.
  insets = FixedSafeArea(profile.statusBarHeight, profile.safeAreaBottom);
  SafeAreaPlatform::install(&insets);

  QObject::connect(&AppLifecycle::instance(), &AppLifecycle::backKeyReleased, &sc,
                   [&sc] { sc.NavigatinBarBack(false); });
  // Going to the background and returning reach the screens (the reload after a long stay).
  QObject::connect(&AppLifecycle::instance(), &AppLifecycle::applicationPause, &sc,
                   [&sc](bool paused) { sc.ApplicationPause(paused); });
  // A deep link on a scene other than Top makes the rebuilt Top run its start-up work.
  ops.TopAppAtStart = [] { ScreenTop::AppAtStart = true; };
}

namespace {

bool isTextField(const QQuickItem* item) {
  // Matching by class name avoids Qt's private headers, and inherits also accepts types derived
  // from these two.
  return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

// Turns desktop input into the lifecycle events of a phone: Escape or Backspace becomes the back
// key, minimising the window becomes a pause, and any other window state ends it. It is a child of
// the window and is deleted with it.
class DesktopWindowEvents : public QObject {
 public:
  explicit DesktopWindowEvents(QQuickWindow* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    connect(window, &QWindow::windowStateChanged, this, [](Qt::WindowState state) {
      AppLifecycle::instance().ReportPause(state == Qt::WindowMinimized);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace has to keep deleting text, so it counts as back only when no text field has the
    // focus; Escape counts even then.
    const bool back = key->key() == Qt::Key_Escape ||
                      (key->key() == Qt::Key_Backspace && !isTextField(window_->activeFocusItem()));
    if (!back) return false;
    // The platform's back key acts on release.
    if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
      AppLifecycle::instance().ReportBackKeyReleased();
    // Press, release and auto-repeat are all consumed, so a back key does not also reach the
    // focused item, and holding it down reports back once, on the final release.
    return true;
  }

 private:
  QQuickWindow* window_;
};

}  // namespace

void WatchDesktopWindow(QQuickWindow* window) {
  if (window) new DesktopWindowEvents(window);
}

}  // namespace AppWiring
