// The top screen with N stored performances, laid out offscreen in a 390 x 844
// window:
//   BM_TopReList/N      rebuild the list from the stored tickets (sort, group,
//                       first page) and render the first frame after it;
//   BM_TopFrameFloor/N  render one frame of the same screen with nothing
//                       changed (the floor of the above);
//   BM_TopFling/N       scroll through the whole list, 80 units a frame, paging
//                       cells in as it goes; reports the worst frame.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "entrance/EntranceScenes.h"
#include "store/AppInfo.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

const QString kMe = QStringLiteral("09012345678");

Wire::TicketList makeTickets(int n) {
  Wire::TicketList out;
  const QDate today = QDate::currentDate();
  for (int i = 0; i < n; ++i) {
    auto t = std::make_shared<APIRecords::ResponseTicket>();
    t->reservation_no = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
    t->performance_id = 1000 + i;
    t->performance_detail_id = 1;
    t->reservation_user_tell = kMe;
    t->performance_name = QStringLiteral("テッセラ ライブツアー 2026 第%1公演").arg(i);
    t->place_name = QStringLiteral("東京ガーデンホール");
    if (i % 10 == 9) {
      t->performance_type = QStringLiteral("1");
      t->performance_start_day = today.addDays(i % 30 - 3).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
      t->performance_end_day = today.addDays(i % 30 + 5).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    } else {
      t->performance_type = QStringLiteral("0");
      // Scattered over a year, several on a day, in no particular order.
      t->performance_day = today.addDays((i * 37) % 365).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
      t->open_time = QStringLiteral("%1:00").arg(10 + i % 9);
      t->start_time = QStringLiteral("%1:30").arg(10 + i % 9);
    }
    if (i % 7 == 0) {
      t->invitation_flag = 1;
      t->admission_type = 1;
      auto inv = std::make_shared<APIRecords::ResponseInvitation>();
      t->invitation = {inv};
    }
    out << t;
  }
  return out;
}

// One offscreen window with the top screen, on a clock stepped by hand.
class TopBench {
 public:
  explicit TopBench(int n) : clock_(QDateTime::currentDateTime()) {
    TimeSource::install(&clock_);
    AddEntranceScenes();
    AddTicketScenes();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));  // its "local" sibling stays inside too
    AppInfo::instance().LoginTel = kMe;
    AppInfo::instance().AvailableTickets = makeTickets(n);
    AppInfo::instance().IsDisplayedTopBatchHint = AppInfo::instance().IsDisplayedTopSingleHint = true;
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;
    controller_ = std::make_unique<ScreenController>();
    PopupStack::Install(*controller_);

    QQmlComponent window(&engine_);
    window.setData(R"(
      import QtQuick
      import QtQuick.Window
      Window {
        width: 390; height: 844; visible: true
        Item { objectName: "canvas"; width: 750; height: 844 * 750 / 390; scale: 390 / 750
               transformOrigin: Item.TopLeft }
      })",
                   QUrl());
    window_.reset(qobject_cast<QQuickWindow*>(window.create()));
    auto* canvas = window_->findChild<QQuickItem*>(QStringLiteral("canvas"));
    QQmlComponent top(&engine_, QUrl(QStringLiteral("qrc:/qml/tickets/TopScreen.qml")));
    screen_ = qobject_cast<ScreenTop*>(top.createWithInitialProperties({}));
    screen_->setParentItem(canvas);
    frames(4);  // starts the screen and settles its first listing
  }
  ~TopBench() {
    delete screen_;
    window_.reset();
    controller_.reset();
    AppInfo::Unload();
    TimeSource::install(nullptr);
  }

  // One displayed frame: the clock's frame tick, then rendering.
  void frame() {
    clock_.advance(16);
    window_->grabWindow();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  ScreenTop& screen() { return *screen_; }
  QQuickItem* list() { return screen_->listView; }

 private:
  QTemporaryDir dir_;
  ManualTimeSource clock_;
  QQmlEngine engine_;
  std::unique_ptr<ScreenController> controller_;
  std::unique_ptr<QQuickWindow> window_;
  ScreenTop* screen_ = nullptr;
};

void BM_TopReList(benchmark::State& state) {
  TopBench bench(int(state.range(0)));
  for (auto _ : state) {
    bench.screen().ReList();
    bench.frame();
  }
  state.counters["cells"] = double(bench.screen().model()->count());
}

void BM_TopFrameFloor(benchmark::State& state) {
  TopBench bench(int(state.range(0)));
  for (auto _ : state) bench.frame();
}

void BM_TopFling(benchmark::State& state) {
  TopBench bench(int(state.range(0)));
  double worstMs = 0, totalMs = 0;
  int frames = 0;
  for (auto _ : state) {
    bench.screen().ReList();
    bench.frames(4);
    QQuickItem* list = bench.list();
    worstMs = 0;
    totalMs = 0;
    frames = 0;
    QElapsedTimer timer;
    // Until the last cell is built and the view stands at its end.
    for (int guard = 0; guard < 100000; ++guard) {
      const double y = list->property("contentY").toDouble();
      const double end =
          list->property("contentHeight").toDouble() + list->property("originY").toDouble() - list->height();
      if (bench.screen().TicketsNotToday.isEmpty() && bench.screen().TicketsToday.isEmpty() && y >= end)
        break;
      timer.start();
      list->setProperty("contentY", std::min(y + 80, std::max(end, y)));
      bench.frame();
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      worstMs = std::max(worstMs, ms);
      totalMs += ms;
      ++frames;
    }
  }
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["mean_frame_ms"] = frames ? totalMs / frames : 0;
  state.counters["frames"] = frames;
  state.counters["cells"] = double(bench.screen().model()->count());
}

}  // namespace

BENCHMARK(BM_TopReList)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopFrameFloor)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopFling)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
