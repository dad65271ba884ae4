// Renders the detail scene offscreen on sample reservations and writes PNGs:
// a single ticket, a batch with companions in three states, a bundle ticket,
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
#include "support/SceneHarness.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

const QString kMe = QStringLiteral("09012345678");
const QDateTime kNow(QDate(2026, 12, 23), QTime(10, 0));

QString day(int offset) {
  return kNow.date().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

APIRecords::TicketPtr ticket(const QString& no, const QString& name, int offset) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = day(offset);
  t->performance_name = name;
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

APIRecords::InvitationPtr companion(const QString& no, const QString& tel, const QString& seat,
                                    int status = 0) {
  auto inv = std::make_shared<APIRecords::ResponseInvitation>();
  inv->invitation_reservation_no = no;
  inv->invitation_user_tell = tel;
  inv->seat_type_name = QStringLiteral("S席");
  inv->ticket_type_name = QStringLiteral("一般");
  inv->gate = QStringLiteral("東ゲート 2番入口");
  inv->seat_area = QStringLiteral("アリーナ A5ブロック 12列");
  inv->seat_no = seat;
  inv->price = 12000;
  inv->status = status;
  return inv;
}

APIRecords::ResponseFellow fellow(const QString& invNo, const QString& tel, const QString& name, int status) {
  APIRecords::ResponseFellow f;
  f.invitation_reservation_no = invNo;
  f.fellow_user_tell = tel;
  f.fellow_user_name = name;
  f.fellow_user_status = status;
  return f;
}

struct Scenario {
  const char* name;
  APIRecords::TicketPtr ticket;
  int scrolls = 0;  // drags up by a screen's height before the shot
};

QList<Scenario> scenarios() {
  auto single = ticket("D1", "TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演", 0);

  auto batch = ticket("D2", "劇団テッセラ 第12回公演「青い鳥」", 0);
  batch->admission_type = 2;
  batch->invitation_flag = 1;
  batch->user_info_flag = 1;
  batch->invitation = {companion("D2-1", "", "35番"), companion("D2-2", "08011112222", "36番"),
                       companion("D2-3", "07033334444", "37番", 2)};
  batch->fellow = {fellow("D2-2", "08011112222", "佐藤 花子", 1),
                   fellow("D2-3", "07033334444", "鈴木 一郎", 2)};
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

  return {{"single", single, 0}, {"batch", batch, 0}, {"batch-companions", batch, 1}, {"bundle", bundle, 0},
          {"qr", qr, 0},         {"masked", old, 0},  {"unpublished", scheduled, 0}};
}

bool shoot(const Scenario& s, QSize size, const QString& outDir) {
  QTemporaryDir data;
  AppInfo::Unload();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  auto& info = AppInfo::instance();
  info.LoginTel = kMe;
  info.SessionId = QStringLiteral("demo");
  info.IsDisplayedDetailHint = QString::fromLatin1(s.name) != QLatin1String("batch");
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
  const QImage image = h.window()->grabWindow();
  const QString file = QDir(outDir).filePath(QStringLiteral("detail-%1-%2x%3.png")
                                                 .arg(QString::fromLatin1(s.name))
                                                 .arg(size.width())
                                                 .arg(size.height()));
  const bool ok = image.save(file);
  qInfo("%s %s", qPrintable(file), ok ? "written" : "FAILED");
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
  // The scene harness runs on its manual clock, which starts at kNow.
  bool ok = true;
  for (const Scenario& s : scenarios())
    for (QSize size : {QSize(390, 844), QSize(320, 568)}) ok = shoot(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
