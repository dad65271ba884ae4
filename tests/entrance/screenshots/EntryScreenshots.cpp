// Renders the entry scene offscreen and writes PNGs for review: entry mode
// with a seat selected, bundle mode, everything entered with the completion
// image, the recording cover and a QR ticket's popup, each at 390 x 844 and
// 320 x 568.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "app/AppWiring.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ServerClock.h"
#include "entrance/EntranceScenes.h"
#include "entrance/ScreenEntry.h"
#include "net/DLImageTexture.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SampleTickets.h"
#include "support/SceneHarness.h"
#include "support/ScreenshotTool.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

using sample::kMe;
// 17:30 is an hour after the 16:30 admission start that ticket() sets, so entry is already open.
// shoot() puts the harness clock here, and the scenarios count their completion times back from
// it.
const QDateTime kNow(sample::kToday, QTime(17, 30));

// Today's performance with companion seats, open for entry from 16:30, readable offline.
APIRecords::TicketPtr ticket(const QString& no, const QString& name) {
  auto t = sample::SingleSeat(no, name);
  t->performance_id = 301;
  t->performance_detail_id = 1;
  t->admission_start_time = QStringLiteral("16:30");
  t->invitation_flag = 1;
  t->off_line = 1;
  return t;
}

// The name stays empty and only the seat is filled in. Status defaults to 0; the "entered"
// scenario passes 2, the same value it gives the ticket itself.
APIRecords::InvitationPtr companion(const QString& no, const QString& seat, int status = 0) {
  auto inv = sample::Companion(no, {}, status);
  inv->seat_no = seat;
  return inv;
}

// The first visible row of the entry list.
QQuickItem* firstRow(ScreenEntry* e) {
  auto* list = qvariant_cast<QQuickItem*>(e->property("scroll"));
  if (!list) return nullptr;
  // First means first in childItems() order, not topmost by y. Hidden and zero-height children are
  // passed over because they offer nothing to tap.
  for (QQuickItem* child : qvariant_cast<QQuickItem*>(list->property("contentItem"))->childItems())
    if (child->isVisible() && child->height() > 0) return child;
  return nullptr;
}

// The point is in the item's own coordinates and is mapped to the scene, which is what a click on
// the window needs. The step afterwards lets whatever the tap started move on before the next
// action.
void tapAt(SceneHarness& h, QQuickItem* item, QPointF at) {
  if (!item) return;
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
  h.Step(600);
}

// An organiser's completion image of the current size.
void writeCompletionImage(const APIRecords::ResponseTicket& t) {
  // The record and the saved file share this one name, so the entry in CompletionImgDats points at
  // the picture written below.
  const QString file = DLImageTexture::GetFileName(t);
  Wire::CompletionImgDat dat;
  dat.fileName = file;
  dat.status = qint32(Wire::CompletionImgDat::DLTextureStatus::VALID);
  AppInfo::instance().CompletionImgDats = {dat};
  // QImage::save() does not create folders, so the directory has to exist first.
  QDir().mkpath(DLImageTexture::Instance().CompletionImageDir());
  QImage image(720, 312, QImage::Format_RGB32);
  QLinearGradient g(0, 0, 720, 312);
  g.setColorAt(0, QColor("#3A7BD5"));
  g.setColorAt(1, QColor("#00D2FF"));
  QPainter p(&image);
  p.fillRect(image.rect(), g);
  p.setPen(Qt::white);
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setPixelSize(48);
  f.setBold(true);
  p.setFont(f);
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("ご来場ありがとうございます"));
  // Painting has to end before the image is read for saving.
  p.end();
  image.save(DLImageTexture::Instance().CompletionImageDir() + file, "PNG");
}

// make runs once AppInfo has been reset, so it may write there too, as "entered" does. act may be
// empty; otherwise it runs with the Entry screen already open. captured selects the recording
// cover.
struct Scenario {
  const char* name;
  std::function<APIRecords::TicketPtr()> make;
  std::function<void(SceneHarness&, ScreenEntry*)> act;
  bool captured = false;
};

QList<Scenario> scenarios() {
  return {
      {"entry",
       [] {
         auto t = ticket("E1", "TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演");
         t->invitation = {companion("E1-1", "35番"), companion("E1-2", "36番")};
         return t;
       },
       [](SceneHarness& h, ScreenEntry* e) {
         QQuickItem* row = firstRow(e);
         if (row) tapAt(h, row, {row->width() / 2, 60});
       }},
      {"bundle",
       [] {
         auto t = ticket("E2", "テッセラ フェス 2026 DAY1");
         t->bundle = 1;
         t->bundle_type = QStringLiteral("グッズ引換");
         t->bundle_name = QStringLiteral("オリジナルタオル");
         t->bundle_color = QStringLiteral("#E0A030");
         t->status = 2;
         // 900 seconds before kNow gives 17:15.
         t->completion_time = PinoExtensions::ToTicketPattern(kNow.addSecs(-900));
         return t;
       },
       [](SceneHarness& h, ScreenEntry* e) {
         QQuickItem* row = firstRow(e);
         // Measured up from the bottom edge, so the tap lands at the same distance from it
         // whatever the row's height.
         if (row) tapAt(h, row, {row->width() / 2, row->height() - 50});
       }},
      {"entered",
       [] {
         auto t = ticket("E3", "TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演");
         t->invitation = {companion("E3-1", "35番", 2)};
         t->status = 2;
         t->completion_time = PinoExtensions::ToTicketPattern(kNow.addSecs(-60));
         // The companion gets the ticket's own time, 17:29, so both were entered together.
         t->invitation[0]->completion_time = t->completion_time;
         writeCompletionImage(*t);
         return t;
       },
       {}},
      {"recording", [] { return ticket("E4", "TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演"); }, {}, true},
      {"qr",
       [] {
         auto t = ticket("E5", "J1リーグ 最終節 東京 vs 横浜");
         t->admission_link = QStringLiteral("1");
         t->reservation_no = QStringLiteral("QR2026122300017");
         t->gate = QStringLiteral("ゲート3");
         t->seat_area = QStringLiteral("バックスタンド 2層 N列");
         return t;
       },
       [](SceneHarness& h, ScreenEntry* e) {
         QQuickItem* row = firstRow(e);
         if (row) tapAt(h, row, {row->width() / 2, 60});
       }},
  };
}

// Each picture gets its own data folder, AppInfo and harness, so no scenario sees what another
// left. Returns false when there is no window or the save fails.
bool shoot(const Scenario& s, QSize size, const QString& outDir) {
  QTemporaryDir data;
  // Drops the state of the previous picture, also when that one returned early. The new data
  // folder is set before instance() is first used again.
  AppInfo::Unload();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  auto& info = AppInfo::instance();
  info.LoginTel = kMe;
  info.SessionId = QStringLiteral("demo");
  info.IsDisplayedEntrylHint = true;
  const APIRecords::TicketPtr t = s.make();
  info.AvailableTickets = {t};
  // Static state outlives a harness, so it is put back by hand for each picture.
  ScreenTop::ResetStaticVar();
  ScreenTop::AppAtStart = false;

  SceneHarness::Options options;
  options.withWindow = true;
  options.recordingScreens = false;
  options.sessionId = QStringLiteral("demo");
  // Set before the harness is built, because the options are handed to its constructor.
  if (s.captured) options.profile.sdkLevel = 35;
  SceneHarness h(options);
  h.clock().setNow(kNow);
  if (s.captured) h.plugin().captured = true;
  AppWiring::Wire(h.sc(), DeviceProfile{});
  // The offline step answers 200 at once and the next two operations are emptied, so the picture
  // does not depend on them. This follows Wire() so that the wiring cannot replace the stubs.
  h.sc().ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
  h.sc().ops.FetchErrorMessages = {};
  h.sc().ops.DownloadCurrentCompletionImage = {};
  if (!h.window()) return false;
  h.window()->resize(size);
  QCoreApplication::processEvents();
  // Server time is taken from the faked clock, so both agree on 17:30.
  h.sc().serverClock->SetServerTime(PinoExtensions::ToServerPattern(h.clock().now()));
  h.Start();
  h.Step(100);
  // Set before the scene change, so the ticket is in place when Entry opens.
  info.CurrentTicket = t;
  h.sc().ChangeScene(MarouScene::Entry, false, true, true);
  h.Transition();
  h.Step(1500);
  auto* e = qobject_cast<ScreenEntry*>(h.sc().SceneCurrentRT()->screen());
  if (e && s.captured) e->ShowNoCaptureScreen();
  if (e && s.act) s.act(h, e);
  h.Step(700);
  const bool ok = screenshot::Save(h.window(), outDir, "entry", s.name, size, e != nullptr);
  // Unloaded while the temporary folder still exists; the folder is removed when the function
  // returns.
  AppInfo::Unload();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before QGuiApplication because Qt chooses its platform plugin in that constructor.
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  AddTicketScenes();
  AddEntranceScenes();
  const QString outDir = screenshot::OutputDir(argc, argv);
  bool ok = true;
  // shoot() stands left of &&, so the remaining pictures are still rendered after one has failed,
  // and the exit code is 1 if any did.
  for (const Scenario& s : scenarios())
    for (QSize size : screenshot::kSizes) ok = shoot(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
