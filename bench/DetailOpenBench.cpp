// The detail screen of one reservation with N tickets (the buyer's seat and
// N - 1 companion seats in mixed states), in the application window
// offscreen at 390 x 844:
//   BM_DetailOpen/N        from the tap (the scene change to Detail) to the
//                          first frame drawn: the panel, its layout, the
//                          header, the rows and the first render;
//   BM_DetailFrameFloor/N  one frame of the opened screen with nothing
//                          changed (the floor of the above).
// Both are main-thread work (the offscreen build renders with the software
// renderer on the main thread); the frame budget is 16.7 ms at 60 Hz.
#include <benchmark/benchmark.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "entrance/EntranceScenes.h"
#include "store/AppInfo.h"
#include "support/SampleTickets.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketPeople.h"
#include "tickets/TicketScenes.h"

namespace {

using sample::kMe;

// Today's performance (by the real clock) with n seats in all, a third of the
// companion seats handed to friends.
APIRecords::TicketPtr makeReservation(int n) {
  auto t = sample::Reservation(QStringLiteral("G0001"));
  t->performance_day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
  t->performance_name = QStringLiteral("テッセラ ライブツアー 2026 団体公演");
  t->place_name = QStringLiteral("東京ガーデンホール");
  t->admission_start_time.clear();
  t->admission_end_time.clear();
  t->seat_no = QStringLiteral("1番");
  t->price = 8800;
  t->ticket_bar_color = QStringLiteral("#3A7BD5");
  for (int i = 1; i < n; ++i) {
    auto inv = sample::Companion(QStringLiteral("G0001-%1").arg(i));
    inv->seat_no = QStringLiteral("%1番").arg(i + 1);
    if (i % 3 == 1) {
      inv->invitation_user_tell = QStringLiteral("080%1").arg(10000000 + i);
      t->fellow << sample::Fellow(inv->invitation_reservation_no, inv->invitation_user_tell, 1 + i % 2,
                                  QStringLiteral("同行者 %1").arg(i));
    }
    if (i % 5 == 0) inv->ticket_info = QStringLiteral("再入場はできません。");
    t->invitation << inv;
  }
  return t;
}

// The application window with the scene controller on a hand-stepped clock,
// showing Top; open() changes to the detail scene as a tap does.
class DetailBench {
 public:
  explicit DetailBench(int n, const QUrl& detailLayout = {}) : clock_(QDateTime::currentDateTime()) {
    TimeSource::install(&clock_);
    AddTicketScenes();
    AddEntranceScenes();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("files")));
    auto& info = AppInfo::instance();
    info.LoginTel = kMe;
    info.SessionId = QStringLiteral("bench");
    info.IsDisplayedDetailHint = true;
    ticket_ = makeReservation(n);
    info.AvailableTickets = {ticket_};
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;
    controller_ = std::make_unique<ScreenController>();
    PopupStack::Install(*controller_);
    if (!detailLayout.isEmpty()) controller_->ReplaceSceneTemplate(MarouScene::Detail, {detailLayout, {}});
    controller_->ops.StoredSessionId = [] { return QStringLiteral("bench"); };
    controller_->ops.OfflineProcess = [](std::function<void(int)> cb) { cb(200); };
    engine_.load(QUrl(QStringLiteral("qrc:/qml/app/Main.qml")));
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().value(0));
    if (!window_) return;
    window_->resize(390, 844);
    controller_->AttachCanvas(window_, &engine_,
                              window_->findChild<QQuickItem*>(QStringLiteral("SceneParent")));
    controller_->Start();
    frames(10);
  }
  ~DetailBench() {
    controller_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppInfo::Unload();
    TimeSource::install(nullptr);
  }
  bool ok() const { return window_ != nullptr; }

  void frame() {
    clock_.advance(16);
    window_->grabWindow();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The tap: the ticket becomes current and the detail scene comes in.
  void open() {
    AppInfo::instance().CurrentTicket = ticket_;
    controller_->ChangeScene(MarouScene::Detail, false, true, true);
    frame();
  }
  // Back to Top and let the slide finish (not measured).
  void back() {
    frames(40);
    controller_->BackScene(false);
    frames(40);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  QTemporaryDir dir_;
  ManualTimeSource clock_;
  QQmlApplicationEngine engine_;
  std::unique_ptr<ScreenController> controller_;
  QQuickWindow* window_ = nullptr;
  APIRecords::TicketPtr ticket_;
};

void BM_DetailOpen(benchmark::State& state) {
  DetailBench bench(int(state.range(0)));
  if (!bench.ok()) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    bench.open();
    state.PauseTiming();
    bench.back();
    state.ResumeTiming();
  }
  state.counters["tickets"] = double(state.range(0));
}

void BM_DetailFrameFloor(benchmark::State& state) {
  DetailBench bench(int(state.range(0)));
  if (!bench.ok()) {
    state.SkipWithError("no window");
    return;
  }
  bench.open();
  bench.frames(40);
  for (auto _ : state) bench.frame();
}

// The rows alone: the people list rebuilt for the reservation (no layout).
void BM_DetailPeopleList(benchmark::State& state) {
  DetailBench bench(int(state.range(0)));
  TicketPeople list;
  list.IsDetailScreen = true;
  list.SetTicket(AppInfo::instance().AvailableTickets.first());
  for (auto _ : state) list.ReList();
  state.counters["rows"] = double(list.count());
}

// The floor of the tap: the same scene change into the header-only layout
// that the detail scene had before it was built.
void BM_DetailOpenFloor(benchmark::State& state) {
  DetailBench bench(int(state.range(0)), QUrl(QStringLiteral("qrc:/qml/core/SceneHeaderOnly.qml")));
  if (!bench.ok()) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) {
    bench.open();
    state.PauseTiming();
    bench.back();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_DetailOpenFloor)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailPeopleList)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailOpen)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailFrameFloor)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond);
