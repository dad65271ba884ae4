// The tear swipe: from the counted swipe to the state on disk and the
// request handed to the network, for a reservation of N seats, against the
// floor of the one durable write any entry must make (the same state's bytes
// encrypted, Base64'd and written atomically); and one frame of the tear
// animation.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>

#include "SaveFloor.h"

#include "core/TimeSource.h"
#include "entrance/EntryAdmission.h"
#include "entrance/ScreenEntry.h"
#include "net/API.h"
#include "store/AppInfo.h"

namespace {

// 30 reservations; the first has the buyer's seat and n - 1 companion seats.
struct TearState {
  QTemporaryDir root;
  API api;
  Wire::TicketPtr ticket;
  QList<AppInfo::EntrancePerson> rows;

  explicit TearState(int n) {
    AppInfo::Unload();
    AppInfo::SetDataDir(root.filePath(QStringLiteral("files")));
    AppInfo& info = AppInfo::instance();
    info.LoginTel = QStringLiteral("09012345678");
    info.SessionId = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (int i = 0; i < 30; ++i) {
      auto t = std::make_shared<Wire::ResponseTicket>();
      t->reservation_no = QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'));
      t->performance_name = QStringLiteral("冬の特別公演 %1").arg(i);
      t->reservation_user_tell = info.LoginTel;
      t->off_line = 1;
      for (int j = 0; j < (i == 0 ? n - 1 : 3); ++j) {
        auto inv = std::make_shared<Wire::ResponseInvitation>();
        inv->invitation_reservation_no =
            t->reservation_no + QStringLiteral("%1").arg(j + 2, 3, 10, QLatin1Char('0'));
        t->invitation << inv;
      }
      info.AvailableTickets << t;
    }
    ticket = info.AvailableTickets.first();
    rows << AppInfo::EntrancePerson{ticket, nullptr, ticket->reservation_no};
    for (const auto& inv : ticket->invitation)
      rows << AppInfo::EntrancePerson{ticket, inv, inv->invitation_reservation_no};
    info.Save();
    // Nothing listens there: requests are handed over and fail later.
    API::RunSettings settings;
    settings.host = QStringLiteral("https://127.0.0.1:9");
    api.configure(settings);
    EntryAdmission::instance().setClient(&api);
  }
  ~TearState() {
    EntryAdmission::instance().setClient(nullptr);
    AppInfo::Unload();
  }
  void reset() {
    AppInfo& info = AppInfo::instance();
    info.EntranceOfflineTickets.clear();
    ticket->status = 0;
    ticket->completion_time.clear();
    for (const auto& inv : ticket->invitation) {
      inv->status = 0;
      inv->completion_time.clear();
    }
  }
};

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The time is the wall time from the swipe to the request handed over (the
// save on disk in between); main_thread_ms is what this thread spent of it
// (marks, queue, serialising, and sending once the save is on disk).
void BM_TearToReported(benchmark::State& state) {
  TearState s(int(state.range(0)));
  bool sent = false;
  const auto connection =
      QObject::connect(&EntryAdmission::instance(), &EntryAdmission::requestSent, [&sent] { sent = true; });
  AppInfo::FlushSaves();
  double mainThreadMs = 0;
  QEventLoop loop;
  for (auto _ : state) {
    SwipeValues v;
    v.rows = s.rows;
    v.offlineCapable = true;
    v.completionTime = QStringLiteral("2026/12/24 18:00:00");
    sent = false;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = threadCpuMs();
    benchmark::DoNotOptimize(EntryAdmission::instance().Admit(v));
    while (!sent) loop.processEvents(QEventLoop::WaitForMoreEvents);
    mainThreadMs += threadCpuMs() - cpu;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    s.reset();
    AppInfo::FlushSaves();
    QCoreApplication::processEvents();
  }
  state.counters["main_thread_ms"] = mainThreadMs / double(state.iterations());
  QObject::disconnect(connection);
}
BENCHMARK(BM_TearToReported)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: the one durable write of the same state that any entry must make.
void BM_TearToReportedFloor(benchmark::State& state) {
  TearState s(int(state.range(0)));
  SaveFloor floor(AppInfo::instance().ToJsonText(), AppInfo::Files().DataPath());
  for (auto _ : state) floor.once();
}
BENCHMARK(BM_TearToReportedFloor)->Arg(8)->Unit(benchmark::kMillisecond);

// One frame while the strip flies off and the logos grow: the tween's step,
// the strip's position and the copy-protection copies.
void BM_TearFrame(benchmark::State& state) {
  ManualTimeSource clock;
  TimeSource::install(&clock);
  {
    TearState s(8);
    AppInfo::instance().CurrentTicket = s.ticket;
    ScreenEntry screen;
    screen.rows.selected = [&s](bool) { return s.rows; };
    screen.StartScreen();
    for (auto _ : state) {
      state.PauseTiming();
      screen.TouchDown();
      screen.TouchPosition(QPointF(120, 0));
      state.ResumeTiming();
      for (int f = 0; f < 30; ++f) clock.advance(16, 16);
      state.PauseTiming();
      screen.TouchUp();
      clock.advance(250, 16);
      state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(30.0 * double(state.iterations()), benchmark::Counter::kIsRate);
  }
  TimeSource::install(nullptr);
}
BENCHMARK(BM_TearFrame)->Unit(benchmark::kMillisecond);

}  // namespace
