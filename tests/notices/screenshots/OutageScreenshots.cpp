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
#include "support/SceneHarness.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

const QString kMe = QStringLiteral("09012345678");
const QDateTime kNow(QDate(2026, 12, 23), QTime(10, 0));

APIRecords::TicketPtr todaysTicket() {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = QStringLiteral("O1");
  t->performance_type = QStringLiteral("0");
  t->performance_day = kNow.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
  t->performance_name = QStringLiteral("TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演");
  t->place_name = QStringLiteral("東京ガーデンシアター");
  t->open_time = QStringLiteral("17:00");
  t->start_time = QStringLiteral("18:00");
  t->admission_start_time = QStringLiteral("09:00");
  t->admission_end_time = QStringLiteral("20:00");
  t->reservation_user_tell = kMe;
  t->reservation_user_name = QStringLiteral("山田 太郎");
  t->admission_type = 1;
  t->seat_partition = QStringLiteral("1");
  t->seat_type_name = QStringLiteral("S席");
  t->ticket_type_name = QStringLiteral("一般");
  t->gate = QStringLiteral("東ゲート 2番入口");
  t->seat_area = QStringLiteral("アリーナ A5ブロック 12列");
  t->seat_no = QStringLiteral("34番");
  t->price = 12000;
  t->price_displayed_flag = 1;
  t->ticket_bar_color = QStringLiteral("#3A7BD5");
  return t;
}

bool save(QQuickWindow* w, const QString& outDir, const char* name, QSize size) {
  const QString file = QDir(outDir).filePath(
      QStringLiteral("outage-%1-%2x%3.png").arg(QString::fromLatin1(name)).arg(size.width()).arg(size.height()));
  const bool ok = w->grabWindow().save(file);
  qInfo("%s %s", qPrintable(file), ok ? "written" : "FAILED");
  return ok;
}

bool shoot(QSize size, const QString& outDir) {
  QTemporaryDir data;
  AppInfo::Unload();
  AccidentController::instance().Reset();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  auto& info = AppInfo::instance();
  info.Set(kMe, QStringLiteral("demo"), QStringLiteral("aid-demo"));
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
  h.sc().serverClock->SetServerTime(PinoExtensions::ToServerPattern(h.clock().now()));
  h.Start();
  h.Step(1000);

  bool ok = true;
  h.sc().ops.ShowInAccidentScreen();
  h.Step(600);
  auto* dialog = qobject_cast<ScreenAccident*>(h.sc().popupStack->VisiblePopup());
  if (!dialog) return false;
  ok = save(w, outDir, "dialog", size) && ok;
  dialog->goSetPassword();
  dialog->TelTextChangedPC(QStringLiteral("4649"));
  h.Step(300);
  ok = save(w, outDir, "passcode", size) && ok;
  dialog->SubmitCode();
  h.Step(600);
  ok = save(w, outDir, "on", size) && ok;
  dialog->CloseTapped();
  h.Step(600);

  info.CurrentTicket = info.AvailableTickets.first();
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  h.Transition();
  h.Step(1500);
  ok = save(w, outDir, "detail", size) && ok;
  h.sc().ChangeScene(MarouScene::Entry, false, true, true);
  h.Transition();
  h.Step(1500);
  ok = save(w, outDir, "entry", size) && ok;
  AppInfo::Unload();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  AddTicketScenes();
  AddEntranceScenes();
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
  QDir().mkpath(outDir);
  bool ok = true;
  for (QSize size : {QSize(390, 844), QSize(320, 568)}) ok = shoot(size, outDir) && ok;
  return ok ? 0 : 1;
}
