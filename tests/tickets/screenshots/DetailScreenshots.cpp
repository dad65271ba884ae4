// Renders the detail scene offscreen on sample reservations and writes PNGs:
// a single ticket, a batch with companions in three states, the hint under
// the last row, a bundle ticket,
// a QR ticket, a masked old performance and a seat not yet published, each
// at 390 x 844 and 320 x 568.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppWiring.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ServerClock.h"
#include "entrance/EntranceScenes.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SampleTickets.h"
#include "support/SceneHarness.h"
#include "support/ScreenshotTool.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

using sample::kMe;
const QDateTime kNow(sample::kToday, QTime(10, 0));

APIRecords::TicketPtr ticket(const QString& no, const QString& name, int offset) {
  return sample::SingleSeat(no, name, offset);
}

APIRecords::InvitationPtr companion(const QString& no, const QString& tel, const QString& seat,
                                    int status = 0) {
  auto inv = sample::Companion(no, tel, status);
  inv->seat_no = seat;
  return inv;
}

struct Scenario {
  const char* name;
  APIRecords::TicketPtr ticket;
  int scrolls = 0;    // drags up by a screen's height before the shot
  bool hint = false;  // the detail hint was never shown
};

QList<Scenario> scenarios() {
  auto single = ticket("D1", "TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演", 0);

  auto batch = ticket("D2", "劇団テッセラ 第12回公演「青い鳥」", 0);
  batch->admission_type = 2;
  batch->invitation_flag = 1;
  batch->user_info_flag = 1;
  batch->invitation = {companion("D2-1", "", "35番"), companion("D2-2", "08011112222", "36番"),
                       companion("D2-3", "07033334444", "37番", 2)};
  batch->fellow = {sample::Fellow("D2-2", "08011112222", 1, "佐藤 花子"),
                   sample::Fellow("D2-3", "07033334444", 2, "鈴木 一郎")};
  batch->invitation[2]->completion_time = PinoExtensions::ToServerPattern(kNow.addSecs(-1200));

  auto bundle = ticket("D3", "テッセラ フェス 2026 DAY1", 0);
  bundle->bundle = 1;
  bundle->bundle_type = QStringLiteral("グッズ引換");
  bundle->bundle_name = QStringLiteral("オリジナルタオル");
  bundle->bundle_color = QStringLiteral("#E0A030");
  bundle->ticket_info =
      QStringLiteral("再入場はできません。\nお手荷物は一つまで。会場内での撮影・録音は禁止です。");
  bundle->status = 2;
  bundle->completion_time = PinoExtensions::ToServerPattern(kNow.addSecs(-3600));

  auto qr = ticket("D4", "J1リーグ 最終節 東京 vs 横浜", 0);
  qr->admission_link = QStringLiteral("1");
  qr->reservation_no = QStringLiteral("QR2026122300017");
  qr->gate = QStringLiteral("ゲート3");
  qr->seat_area = QStringLiteral("バックスタンド 2層 N列");

  auto old = ticket("D5", "秋の室内楽フェスティバル", -100);
  old->status = 2;
  old->completion_time = PinoExtensions::ToServerPattern(kNow.addDays(-100).addSecs(17 * 3600));
  old->bundle = 1;
  old->bundle_type = QStringLiteral("ドリンク");
  old->Used = true;

  auto scheduled = ticket("D6", "アコースティック・ナイト vol.8", 0);
  scheduled->seat_partition = QStringLiteral("3");
  scheduled->seat_schedule = PinoExtensions::ToServerPattern(kNow.addSecs(60));

  // The only seat left to hand over is the last row: the hint sits under it,
  // at the end of the list.
  auto lastFree = ticket("D7", "劇団テッセラ 第12回公演「青い鳥」", 0);
  lastFree->admission_type = 2;
  lastFree->invitation_flag = 1;
  lastFree->status = 6;  // the buyer's own seat went to resale: no row of its own
  lastFree->invitation = {companion("D7-1", "08011112222", "36番"), companion("D7-2", "", "37番")};
  lastFree->fellow = {sample::Fellow("D7-1", "08011112222", 1, "佐藤 花子")};

  return {{"single", single},
          {"batch", batch, 0, true},
          {"batch-companions", batch, 1},
          {"hint-last-row", lastFree, 2, true},
          {"bundle", bundle},
          {"qr", qr},
          {"masked", old},
          {"unpublished", scheduled}};
}

bool shoot(const Scenario& s, QSize size, const QString& outDir) {
  QTemporaryDir data;
  AppInfo::Unload();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  auto& info = AppInfo::instance();
  info.LoginTel = kMe;
  info.SessionId = QStringLiteral("demo");
  info.IsDisplayedDetailHint = !s.hint;
  if (s.ticket->Used)
    info.UsedTickets = {s.ticket};
  else
    info.AvailableTickets = {s.ticket};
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
  if (!h.window()) return false;
  h.window()->resize(size);
  QCoreApplication::processEvents();
  h.sc().serverClock->SetServerTime(PinoExtensions::ToServerPattern(h.clock().now()));
  h.Start();
  h.Step(100);
  info.CurrentTicket = s.ticket;
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  h.Transition();
  h.Step(2000);  // the hint balloon jumps in after a second
  // Scrolled: a finger drags the list up by a screen's height.
  for (int i = 0; i < s.scrolls; ++i) {
    QQuickWindow* w = h.window();
    const QPoint from(w->width() / 2, w->height() - 60);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int dy = 10; dy <= w->height() - 200; dy += 10) {
      QTest::mouseMove(w, QPoint(from.x(), from.y() - dy));
      h.Step(16);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(from.x(), 140));
    h.Step(1500);
  }
  const bool ok = screenshot::Save(h.window(), outDir, "detail", s.name, size);
  AppInfo::Unload();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  AddTicketScenes();
  AddEntranceScenes();
  const QString outDir = screenshot::OutputDir(argc, argv);
  // The scene harness runs on its manual clock, which starts at kNow.
  bool ok = true;
  for (const Scenario& s : scenarios())
    for (QSize size : screenshot::kSizes) ok = shoot(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
