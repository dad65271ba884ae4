// The top screen with N stored performances, laid out offscreen in a 390 x 844
// window:
//   BM_TopReList/N      rebuild the list from the stored tickets (sort, group,
//                       first page) and render the first frame after it;
//   BM_TopFrameFloor/N  render one frame of the same screen with nothing
//                       changed (the floor of the above);
//   BM_TopFling/N       scroll through the whole list, 80 units a frame, paging
//                       cells in as it goes; reports the worst frame;
//   BM_RefreshFrames/N  a refresh of N performances lands while the list is
//                       flung: the new records replace the stored list, the
//                       state is saved and the screen rebuilds, inside one of
//                       the frames of the fling; reports the worst frame
//                       (worst_frame_ms) and the frame the refresh landed in.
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

Wire::TicketList makeTickets(int n, int round = 0) {
  Wire::TicketList out;
  const QDate today = QDate::currentDate();
  for (int i = 0; i < n; ++i) {
    auto t = std::make_shared<APIRecords::ResponseTicket>();
    t->reservation_no = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
    t->performance_id = 1000 + i;
    t->performance_detail_id = 1;
    t->reservation_user_tell = kMe;
    t->performance_name = round == 0 ? QStringLiteral("テッセラ ライブツアー 2026 第%1公演").arg(i)
                                     : QStringLiteral("テッセラ ライブツアー 2026 第%1公演（%2）").arg(i).arg(round);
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

void BM_RefreshFrames(benchmark::State& state) {
  const int n = int(state.range(0));
  TopBench bench(n);
  double worstMs = 0, landedMs = 0;
  bool movingWhenLanded = false;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.screen().ReList();
    bench.frames(4);
    // Scrolled down a few pages (paging cells in) and back, so the list is
    // long enough to be flung.
    QQuickItem* list = bench.list();
    for (int k = 0; k < 30; ++k) {
      list->setProperty("contentY", list->property("contentY").toDouble() + 80);
      bench.frame();
    }
    list->setProperty("contentY", list->property("originY"));
    bench.frames(2);
    // The refresh's records, as the reader hands them over.
    Wire::TicketList fresh = makeTickets(n, ++round);
    state.ResumeTiming();
    QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0.0), Q_ARG(qreal, -3000.0));
    worstMs = 0;
    QElapsedTimer timer;
    for (int f = 0; f < 40; ++f) {
      timer.start();
      if (f == 2) {
        // The answer lands: the stored list is replaced, saved, and the screen rebuilt.
        movingWhenLanded = list->property("moving").toBool();
        AppInfo::instance().AvailableTickets = std::move(fresh);
        AppInfo::instance().Save();
        bench.screen().ReList();
      }
      bench.frame();
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      if (f == 2) landedMs = ms;
      worstMs = std::max(worstMs, ms);
    }
  }
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["landed_frame_ms"] = landedMs;
  state.counters["moving_when_landed"] = movingWhenLanded ? 1 : 0;
  state.counters["cells"] = double(bench.screen().model()->count());
}

}  // namespace

BENCHMARK(BM_RefreshFrames)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopReList)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopFrameFloor)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopFling)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
