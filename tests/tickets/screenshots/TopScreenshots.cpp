// Renders the top and used scenes offscreen on demo data and writes PNGs:
// today, upcoming, period, used, empty, and a deep link with an unknown code,
// each at 390 x 844 and 320 x 568.
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "core/PopupStack.h"
#include "entrance/EntranceScenes.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "support/ScreenshotTool.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

// The signed-in number. ticket() enters it as the buyer; R6 below replaces the buyer and names
// this number as a companion instead.
const QString kMe = QStringLiteral("09012345678");

// Days are counted from a fixed date, so the pictures don't change with the day they are rendered:
// day(-3) is "2026-12-20 00:00:00" and day(10) is "2027-01-02 00:00:00".
QString day(int offset) {
  return QDate(2026, 12, 23).addDays(offset).toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" 00:00:00");
}

APIRecords::TicketPtr ticket(const QString& no, const QString& name, const QString& place, int offset,
                             const QString& open, const QString& start) {
  auto t = std::make_shared<APIRecords::ResponseTicket>();
  t->reservation_no = no;
  t->performance_type = QStringLiteral("0");
  t->performance_day = day(offset);
  t->performance_name = name;
  t->place_name = place;
  t->open_time = open;
  t->start_time = start;
  t->reservation_user_tell = kMe;
  return t;
}

// Without a number the seat has no holder yet and its reservation number is just "C". Two such
// seats in one ticket would share that number, so each ticket here has at most one.
APIRecords::InvitationPtr companion(const QString& tel = {}) {
  auto inv = std::make_shared<APIRecords::ResponseInvitation>();
  inv->invitation_reservation_no = QStringLiteral("C") + tel;
  inv->invitation_user_tell = tel;
  return inv;
}

Wire::TicketList demoAvailable() {
  auto today = ticket("R1", "TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演", "東京ドーム", 0, "16:30", "18:00");
  today->invitation_flag = 1;
  today->admission_type = 2;
  today->user_info_flag = 1;
  today->invitation = {companion(), companion(QStringLiteral("08011112222"))};
  auto today2 = ticket("R2", "劇団テッセラ 第12回公演「青い鳥」", "紀伊國屋ホール", 0, "13:30", "14:00");
  auto tomorrow =
      ticket("R3", "ニューイヤー・クラシック・コンサート", "サントリーホール 大ホール", 1, "18:20", "19:00");
  tomorrow->invitation_flag = 1;
  tomorrow->admission_type = 1;
  tomorrow->invitation = {companion()};
  auto later = ticket("R4", "J1リーグ 最終節 東京 vs 横浜", "味の素スタジアム", 5, "12:00", "14:00");
  // Status 6: the buyer's own seat went to resale.
  later->status = 6;
  auto period = std::make_shared<APIRecords::ResponseTicket>(
      *ticket("R5", "テッセラ美術展 光と色の百年", "国立新美術館", 0, "", ""));
  // Type "1" makes it a run of days instead of a single date. The run goes from 20 December to 2
  // January, so today falls inside it, while performance_day stays at today.
  period->performance_type = QStringLiteral("1");
  period->performance_start_day = day(-3);
  period->performance_end_day = day(10);
  period->performance_id = 9;
  auto received = ticket("R6", "アコースティック・ナイト vol.8", "Zepp Haneda", 12, "18:00", "19:00");
  received->reservation_user_tell = QStringLiteral("08011112222");
  received->invitation = {companion(kMe)};
  APIRecords::ResponseFellow f;
  f.fellow_user_tell = kMe;
  f.fellow_user_status = 1;
  // Copied from the companion entry, here "C09012345678", because this number is what ties the
  // fellow to the invitation.
  f.invitation_reservation_no = received->invitation[0]->invitation_reservation_no;
  received->fellow = {f};
  // Deliberately not in date order: tomorrow's ticket comes before today's, so the order seen in
  // the pictures is the screen's own.
  return {tomorrow, today, later, period, today2, received};
}

Wire::TicketList demoUsed() {
  Wire::TicketList out;
  for (auto t : {ticket("U1", "TESSERA LIVE TOUR 2026 大阪公演", "京セラドーム大阪", -20, "16:00", "17:30"),
                 ticket("U2", "秋の室内楽フェスティバル", "紀尾井ホール", -45, "13:30", "14:00")}) {
    t->Used = true;
    t->completion_time = day(-20);
    out << t;
  }
  return out;
}

// One picture per window size. The scene is either Top, where the app starts, or Used; the two
// flags add a state on top of it.
struct Scenario {
  const char* name;
  Wire::TicketList available, used;
  MarouScene scene;
  bool unknownDeepLink = false;
  bool options = false;
};

// Fills the store first, then starts the app on it through the harness, brings it into the wanted
// state and saves the window. The store and its temporary directory are made anew for each
// picture, so nothing carries over from one to the next.
bool shoot(const Scenario& s, QSize size, const QString& outDir) {
  QTemporaryDir data;
  AppInfo::Unload();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));  // its "local" sibling stays inside too
  auto& info = AppInfo::instance();
  info.LoginTel = kMe;
  info.SessionId = QStringLiteral("demo");
  info.AvailableTickets = s.available;
  info.UsedTickets = s.used;
  ScreenTop::ResetStaticVar();
  ScreenTop::AppAtStart = false;  // list what is stored; no server here

  SceneHarness::Options options;
  options.withWindow = true;
  options.recordingScreens = false;
  options.sessionId = QStringLiteral("demo");
  SceneHarness h(options);
  PopupStack::Install(h.sc());
  if (!h.window()) return false;
  h.window()->resize(size);
  // Delivers the resize before Start, so that the scenes are laid out at the final size.
  QCoreApplication::processEvents();
  if (s.unknownDeepLink) {
    // No server answers here, so the verdict on the code is entered by hand, together with the
    // pending judgement. Both must be in place before Start shows the top scene.
    h.sc().UnivLinksExAppCode = QStringLiteral("unknownapp");
    h.sc().UnivLinksDoJudge = true;
    h.sc().UnivLinksExAppCodeRes = PinoEnums::ExAppCode::INVALID;
  }
  h.Start();
  h.Step(100);
  if (s.scene == MarouScene::Used) {
    // The used scene is reached from the top scene by going back; the 600 ms give the transition
    // time to run.
    h.sc().BackScene(true);
    h.Step(600);
  }
  if (s.options) {
    if (auto* top = qobject_cast<ScreenTop*>(h.sc().SceneCurrentRT()->screen()))
      for (PerformanceItem* cell : top->model()->cells())
        if (cell->optionVisible) {
          // Only the first cell that offers options is clicked, so a single menu is open in the
          // picture.
          cell->OptionClick();
          break;
        }
  }
  h.Step(2000);  // balloons jump in after a second
  const bool ok = screenshot::Save(h.window(), outDir, "top", s.name, size);
  AppInfo::Unload();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QGuiApplication, which picks its platform plugin while it is constructed.
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  const QString outDir = screenshot::OutputDir(argc, argv);
  AddEntranceScenes();
  AddTicketScenes();

  // Keeps single-day tickets that don't play today: R3, R4 and R6. The period ticket R5 drops out
  // here, and is the only one in the next list.
  Wire::TicketList upcoming;
  for (const auto& t : demoAvailable())
    if (t->performance_day != day(0) && t->performance_type == QLatin1String("0")) upcoming << t;
  Wire::TicketList periodOnly;
  for (const auto& t : demoAvailable())
    if (t->performance_type == QLatin1String("1")) periodOnly << t;

  const Scenario scenarios[] = {
      {"today", demoAvailable(), demoUsed(), MarouScene::Top},
      {"upcoming", upcoming, {}, MarouScene::Top},
      {"period", periodOnly, {}, MarouScene::Top},
      {"used", demoAvailable(), demoUsed(), MarouScene::Used},
      {"empty", {}, {}, MarouScene::Top},
      {"deeplink-unknown", demoAvailable(), {}, MarouScene::Top, true},
      {"options", demoAvailable(), {}, MarouScene::Top, false, true},
  };
  bool ok = true;
  // shoot stands before "&& ok", so a failed picture doesn't stop the ones after it. One failure
  // is still enough for exit code 1.
  for (const Scenario& s : scenarios)
    for (QSize size : screenshot::kSizes) ok = shoot(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
