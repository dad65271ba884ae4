// Renders the login scenes offscreen against the development server and
// writes PNGs at 390 × 844 and 320 × 568:
//   build/tests/login/login_screenshots build/screenshots
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenInfo.h"
#include "devserver/DevServer.h"
#include "login/LoginTutorial.h"
#include "login/ScreenInputCode.h"
#include "login/ScreenLoginPhone.h"
#include "login/ScreenLoginSmsAndroid.h"
#include "login/ScreenLoginSmsIos.h"
#include "net/API.h"
#include "platform/AppLifecycle.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "support/ScreenshotTool.h"
#include "entrance/EntranceScenes.h"
#include "tickets/TicketScenes.h"

namespace {

// Builds a list of named shots and takes each one at each size, with a new server, data directory
// and scene harness every time, so that no shot depends on an earlier one. take() brings the app
// up and lets it settle, then the shot's drive function taps or steps it into the wanted state and
// reports whether it got there. That result goes into the save step and ends up in the exit code.
// API and AppInfo are process-wide, so take() sets them anew before the harness exists.
struct Shot {
  const char* name;
  DeviceProfile profile;
  bool tutorialSeen = true;
  // Drives the app to the state to capture; false when it could not.
  std::function<bool(SceneHarness&, DevServer&)> drive;
};

// Polls pred in one of two ways. While a request is in flight it only waits for real events, so a
// slow answer does not use up scene time; otherwise it steps the scene by 16 per pass. The bound
// is wall-clock time, and pred is tested before it, so a condition that already holds succeeds at
// once.
bool until(SceneHarness& h, const std::function<bool()>& pred, int boundMs = 15000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > boundMs) return false;
    if (API::instance().transport().inFlight() > 0) {
      // WaitForMoreEvents can block for as long as nothing arrives; the 5 ms timer makes sure that
      // something does, so the time bound is checked again.
      QTimer wake;
      wake.start(5);
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    } else {
      h.Step(16);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  return true;
}

// Asks for ten idle checks in a row, with a single busy one setting the count back to zero. That
// bridges short gaps, such as one request ending just before the next begins. From an idle start
// it takes nine steps of 16, thus 144, before it returns true.
bool settle(SceneHarness& h) {
  int quiet = 0;
  return until(h, [&] {
    const bool idle = API::instance().transport().inFlight() == 0 && !ScreenController::SceneChanging &&
                      !(h.sc().ops.IsLoadingShown && h.sc().ops.IsLoadingShown());
    quiet = idle ? quiet + 1 : 0;
    return quiet >= 10;
  });
}

// Null both when there is no current scene and when its screen has another type, so one check in
// the caller covers the two cases.
template <typename T>
T* screen(SceneHarness& h) {
  return h.sc().SceneCurrentRT() ? qobject_cast<T*>(h.sc().SceneCurrentRT()->screen()) : nullptr;
}

// Null also when the visible popup is not a ScreenInfo. Shots that end on another kind of popup
// therefore test VisiblePopup() itself.
ScreenInfo* dialog(SceneHarness& h) {
  return qobject_cast<ScreenInfo*>(h.sc().popupStack->VisiblePopup());
}

DeviceProfile numbers(QStringList n, int simSlots = 1) {
  DeviceProfile p;
  p.phoneNumbers = std::move(n);
  p.simSlotCount = simSlots;
  return p;
}

DeviceProfile ios() {
  DeviceProfile p;
  p.platform = QStringLiteral("ios");
  return p;
}

// Needs the Android SMS screen to be current. It returns once a ScreenInfo is visible, so callers
// may use dialog(h) straight after a true result.
bool androidPreSms(SceneHarness& h, DevServer&) {
  auto* s = screen<ScreenLoginSmsAndroid>(h);
  if (!s) return false;
  s->SendTapped();
  return until(h, [&] { return dialog(h) != nullptr; });
}

// Pages count from zero, and Next() is called once per page: page 2 takes two calls, page 0 none.
bool tutorialPage(SceneHarness& h, int page, bool checked) {
  auto* s = screen<ScreenLoginSmsAndroid>(h);
  if (!s) return false;
  h.Step(1500);
  for (int i = 0; i < page; ++i) s->tutorial()->Next();
  if (checked) s->tutorial()->CheckButtonSelectedExe();
  h.Step(800);
  return s->tutorial()->visible();
}

QList<Shot> shots() {
  QList<Shot> out;
  out.push_back({"android", {}, true, [](SceneHarness&, DevServer&) { return true; }});
  for (int page = 0; page < 4; ++page) {
    // page is captured by value because the function runs long after this loop has ended. Only the
    // last page, 3, gets its check button selected.
    Shot s{nullptr, {}, false, [page](SceneHarness& h, DevServer&) { return tutorialPage(h, page, page == 3); }};
    static const char* names[] = {"tutorial-0", "tutorial-1", "tutorial-2", "tutorial-3"};
    s.name = names[page];
    out.push_back(s);
  }
  out.push_back({"android-presms", {}, true, androidPreSms});
  out.push_back({"android-waiting", {}, true, [](SceneHarness& h, DevServer& d) {
                   if (!androidPreSms(h, d)) return false;
                   dialog(h)->PrimaryTapped();
                   h.Step(300);
                   return until(h, [] { return API::instance().transport().inFlight() == 0; });
                 }});
  out.push_back({"android-error", {}, true, [](SceneHarness& h, DevServer& d) {
                   QString e;
                   // The fault has to be in place before the primary tap below, which sets off the
                   // request it is meant for.
                   d.SetFault(QStringLiteral("user/makeSmsAuthAndroid"), QStringLiteral("status:300"), &e);
                   if (!androidPreSms(h, d)) return false;
                   dialog(h)->PrimaryTapped();
                   h.plugin().RaiseSmsStatus(QStringLiteral("not_start"));
                   until(h, [] { return API::instance().transport().inFlight() == 0; });
                   h.Step(100);
                   // The picture is of the dialog that follows: the first is closed, and the shot
                   // counts only if another one is visible afterwards.
                   dialog(h)->CloseTapped();
                   h.Step(300);
                   return dialog(h) != nullptr;
                 }});
  out.push_back({"android-limit", {}, true, [](SceneHarness& h, DevServer& d) {
                   // The limit is set on the server before the flow starts, so the app learns of
                   // it from an answer and not from local state.
                   d.Service().SetVerificationLimit(QString::fromLatin1(DevService::DemoTel), true);
                   if (!androidPreSms(h, d)) return false;
                   dialog(h)->PrimaryTapped();
                   until(h, [] { return API::instance().transport().inFlight() == 0; });
                   h.Step(300);
                   return dialog(h) != nullptr;
                 }});
  out.push_back({"android-data-only", numbers({QStringLiteral("02012345678")}), true, androidPreSms});
  // Two SIM slots, but the second number is empty. The drive function taps nothing: the dialog has
  // to be up already after start-up.
  out.push_back({"android-two-sims-warning", numbers({QStringLiteral("+819012345678"), QString()}, 2), true,
                 [](SceneHarness& h, DevServer&) { return dialog(h) != nullptr; }});
  out.push_back({"android-no-number", numbers({}, 1), true,
                 [](SceneHarness& h, DevServer&) { return dialog(h) != nullptr; }});
  out.push_back({"android-picker", numbers({QStringLiteral("09012345678"), QStringLiteral("08011112222")}, 2), true,
                 [](SceneHarness& h, DevServer&) {
                   auto* s = screen<ScreenLoginSmsAndroid>(h);
                   if (!s) return false;
                   s->ShowPhoneNumSelector();
                   h.Step(600);
                   return h.sc().popupStack->VisiblePopup() != nullptr;
                 }});
  DeviceProfile refused;
  refused.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = false;
  refused.permissionPrompt[QStringLiteral("READ_PHONE_NUMBERS")] = QStringLiteral("never");
  out.push_back({"android-permission", refused, true, [](SceneHarness& h, DevServer&) {
                   // A pause followed by a resume stands for the user leaving the app and coming
                   // back with the permission still refused.
                   AppLifecycle::instance().ReportPause(true);
                   AppLifecycle::instance().ReportPause(false);
                   settle(h);
                   h.Step(300);
                   return h.sc().popupStack->VisiblePopup() != nullptr;
                 }});
  out.push_back({"ios", ios(), true, [](SceneHarness&, DevServer&) { return true; }});
  out.push_back({"ios-send", ios(), true, [](SceneHarness& h, DevServer&) {
                   auto* s = screen<ScreenLoginSmsIos>(h);
                   if (!s) return false;
                   s->SendTapped();
                   h.Step(300);
                   return dialog(h) != nullptr;
                 }});
  out.push_back({"phone", {}, true, [](SceneHarness& h, DevServer&) {
                   h.sc().ShowOnlyLoginPhone();
                   h.Step(600);
                   return settle(h) && screen<ScreenLoginPhone>(h);
                 }});
  out.push_back({"phone-error", {}, true, [](SceneHarness& h, DevServer& d) {
                   d.Service().SetCallNumber(QStringLiteral("0509"));
                   h.sc().ShowOnlyLoginPhone();
                   h.Step(600);
                   settle(h);
                   auto* s = screen<ScreenLoginPhone>(h);
                   if (!s) return false;
                   s->SendTapped();
                   settle(h);
                   h.Step(300);
                   return dialog(h) != nullptr;
                 }});
  out.push_back({"passcode", {}, true, [](SceneHarness& h, DevServer&) {
                   auto* d = h.sc().popupStack->CreatePopup<ScreenInputCode>();
                   d->Show(QStringLiteral("パスコードの入力"), QStringLiteral("係員がお伝えするパスコードを入力してください。"),
                           {}, {}, QStringLiteral("1234"), QStringLiteral("確認する"));
                   h.sc().popupStack->AddPopupScreen(d, PinoEnums::PopupHierarchy::Default);
                   // Thirteen digits fill the field to its limit. They differ from the passcode
                   // "1234", which does not matter here as the button is not tapped.
                   d->KeyboardTextChanged(QStringLiteral("0901234567890"));
                   h.Step(300);
                   return true;
                 }});
  return out;
}

bool take(const Shot& shot, QSize size, const QString& outDir) {
  // Declared first and so destroyed last: the server state and the app's files live in it until
  // everything that uses them is gone.
  QTemporaryDir dir;
  DevServerOptions options;
  options.stateFile = dir.filePath(QStringLiteral("server/state.json"));
  options.sample = true;
  options.console = [](const QString&) {};
  DevServer server(options);
  QString error;
  if (!server.Start(&error)) return false;
  API::RunSettings settings;
  API::RunSettingsFromOptions(server.BaseUrl(), server.Certs().caCert, &settings, &error);
  API::instance().configure(settings);
  // The loaded instance is dropped before the directory changes, and instance() is called only
  // after that, so settings from the previous shot are not carried over.
  AppInfo::Unload();
  AppInfo::SetDataDir(dir.filePath(QStringLiteral("app/files")));
  AppInfo::instance().IsDisplayedLoginTutorialSMS = shot.tutorialSeen;
  // A static outlives the harness, so an error code left by one shot would otherwise still be
  // there in the next.
  ScreenLoginBase::SMSErrorCode = QStringLiteral("");

  bool ok = false;
  {
    SceneHarness::Options o;
    o.withWindow = true;
    o.recordingScreens = false;
    o.profile = shot.profile;
    SceneHarness h(o);
    if (!h.window()) return false;
    h.window()->resize(size);
    QCoreApplication::processEvents();
    AppWiring::Wire(h.sc(), shot.profile);
    h.Start();
    settle(h);
    h.Step(100);
    // A failed drive does not end the shot: the window is still handed to Save together with the
    // result.
    ok = shot.drive(h, server);
    h.Step(700);
    ok = screenshot::Save(h.window(), outDir, "login", shot.name, size, ok);
  }
  // Runs after the harness has gone out of scope and before the server stops, so objects queued
  // for deletion do not linger into the next shot.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  server.Stop();
  AppInfo::Unload();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so offscreen
  // rendering has to be chosen before that.
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  const QString outDir = screenshot::OutputDir(argc, argv);
  AddEntranceScenes();
  AddTicketScenes();
  bool ok = true;
  // take() stands on the left of the &&, so the remaining shots are still taken after one has
  // failed; a single failure is enough for exit code 1.
  for (const Shot& s : shots())
    for (QSize size : screenshot::kSizes) ok = take(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
