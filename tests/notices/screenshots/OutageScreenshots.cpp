// Renders the outage mode offscreen and writes PNGs: the dialog opened from
// the menu (explanation, passcode typed, mode on), then the outage bar on the
// detail and the entry screen, each at 390 x 844 and 320 x 568.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/AppWiring.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ServerClock.h"
#include "entrance/EntranceScenes.h"
#include "notices/AccidentController.h"
#include "notices/ScreenAccident.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SampleTickets.h"
#include "support/SceneHarness.h"
#include "support/ScreenshotTool.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

using sample::kMe;

APIRecords::TicketPtr todaysTicket() {
  return sample::SingleSeat(QStringLiteral("O1"), QStringLiteral("TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演"));
}

bool save(QQuickWindow* w, const QString& outDir, const char* name, QSize size) {
  return screenshot::Save(w, outDir, "outage", name, size);
}

// Takes the five pictures for one size in a single run: dialog, passcode, mode on, detail, entry.
// The order is fixed, since the last two depend on the mode switched on in the dialog.
bool shoot(QSize size, const QString& outDir) {
  QTemporaryDir data;
  // The singletons outlive a call, so they are reset for the second size to start like the first.
  // Unload comes before SetDataDir so that the next instance() is built on the new directory.
  AppInfo::Unload();
  AccidentController::instance().Reset();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  auto& info = AppInfo::instance();
  info.Set(kMe, QStringLiteral("demo"), QStringLiteral("aid-demo"));
  // Must equal the code typed into the dialog further down, or the mode would not switch on.
  info.AccidentPasscode = QStringLiteral("4649");
  info.IsDisplayedDetailHint = info.IsDisplayedEntrylHint = true;
  info.AvailableTickets = {todaysTicket()};
  ScreenTop::ResetStaticVar();
  ScreenTop::AppAtStart = false;

  SceneHarness::Options options;
  options.withWindow = true;
  options.recordingScreens = false;
  options.sessionId = QStringLiteral("demo");
  SceneHarness h(options);
  AppWiring::Wire(h.sc(), DeviceProfile{});
  h.sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
  h.sc().ops.FetchErrorMessages = {};
  QQuickWindow* w = h.window();
  if (!w) return false;
  w->resize(size);
  QCoreApplication::processEvents();
  // Server time is taken from the harness clock before the start, so both agree on what today is.
  h.sc().serverClock->SetServerTime(PinoExtensions::ToServerPattern(h.clock().now()));
  h.Start();
  h.Step(1000);

  bool ok = true;
  h.sc().ops.ShowInAccidentScreen();
  h.Step(600);
  auto* dialog = qobject_cast<ScreenAccident*>(h.sc().popupStack->VisiblePopup());
  // Without the dialog none of the later steps can be carried out, so the run for this size ends
  // here.
  if (!dialog) return false;
  ok = save(w, outDir, "dialog", size) && ok;
  dialog->goSetPassword();
  dialog->TelTextChangedPC(QStringLiteral("4649"));
  h.Step(300);
  ok = save(w, outDir, "passcode", size) && ok;
  dialog->SubmitCode();
  h.Step(600);
  ok = save(w, outDir, "on", size) && ok;
  // Closing the dialog leaves the mode on, which is what brings the outage bar to the next two
  // scenes.
  dialog->CloseTapped();
  h.Step(600);

  // The current ticket has to be chosen before the change to Detail, and Entry uses the same one.
  info.CurrentTicket = info.AvailableTickets.first();
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  h.Transition();
  h.Step(1500);
  ok = save(w, outDir, "detail", size) && ok;
  h.sc().ChangeScene(MarouScene::Entry, false, true, true);
  h.Transition();
  h.Step(1500);
  ok = save(w, outDir, "entry", size) && ok;
  // Done while the temporary directory still exists; it is removed when the function returns. The
  // info reference must not be used after this.
  AppInfo::Unload();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  // The scenes are registered once for both sizes, before the first harness is started.
  AddTicketScenes();
  AddEntranceScenes();
  const QString outDir = screenshot::OutputDir(argc, argv);
  bool ok = true;
  for (QSize size : screenshot::kSizes) ok = shoot(size, outDir) && ok;
  return ok ? 0 : 1;
}
