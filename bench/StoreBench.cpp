// Saving and loading the whole state, against the floor of what any save
// must do: encrypt the same plaintext bytes, Base64 them and write them
// atomically (and flush them to disk).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "SaveFloor.h"
#include "store/AppInfo.h"

namespace {

// n tickets, each with 3 companion tickets, 2 fellows and 2 popups.
void fillState(AppInfo& info, int n) {
  info.LoginTel = QStringLiteral("09012345678");
  info.SessionId = QStringLiteral("0123456789abcdef0123456789abcdef");
  info.AvailableTickets.clear();
  for (int i = 0; i < n; ++i) {
    auto t = std::make_shared<Wire::ResponseTicket>();
    t->performance_id = 1000 + i;
    t->performance_name = QStringLiteral("冬の特別公演 %1 〜二部構成〜").arg(i);
    t->place_name = QStringLiteral("東京ドーム");
    t->performance_day = QStringLiteral("2026-12-24 00:00:00");
    t->reservation_no = QStringLiteral("R%1").arg(i, 8, 10, QLatin1Char('0'));
    t->reservation_user_tell = info.LoginTel;
    t->reservation_user_name = QStringLiteral("山田 太郎");
    t->seat_area = QStringLiteral("アリーナ A");
    t->seat_no = QStringLiteral("12列 34番");
    t->open_time = QStringLiteral("17:00");
    t->start_time = QStringLiteral("18:00");
    t->price = 8800;
    for (int j = 0; j < 3; ++j) {
      auto inv = std::make_shared<Wire::ResponseInvitation>();
      inv->invitation_reservation_no =
          t->reservation_no + QStringLiteral("%1").arg(j + 2, 3, 10, QLatin1Char('0'));
      inv->seat_area = t->seat_area;
      inv->seat_no = QStringLiteral("12列 %1番").arg(35 + j);
      inv->price = 8800;
      t->invitation << inv;
    }
    for (int j = 0; j < 2; ++j) {
      Wire::ResponseFellow f;
      f.fellow_user_name = QStringLiteral("友人 %1").arg(j);
      f.fellow_user_tell = QStringLiteral("0801111222%1").arg(j);
      f.fellow_user_status = 2;
      f.invitation_reservation_no = t->invitation[j]->invitation_reservation_no;
      t->fellow << f;
    }
    for (int j = 0; j < 2; ++j) {
      Wire::ResponsePopup p;
      p.id = QStringLiteral("p%1-%2").arg(i).arg(j);
      p.title = QStringLiteral("ご来場の皆様へ");
      p.text = QStringLiteral("入場の際は本人確認書類をご用意ください。会場内での撮影・録音は禁止です。");
      p.button_label = QStringLiteral("確認しました");
      p.timing_to_display = QStringLiteral("0");
      p.display_count_type = QStringLiteral("1");
      t->popup << p;
    }
    info.AvailableTickets << t;
  }
}

struct BenchStore {
  QTemporaryDir root;
  explicit BenchStore(int n) {
    AppInfo::Unload();
    AppInfo::SetDataDir(root.filePath(QStringLiteral("files")));
    fillState(AppInfo::instance(), n);
    AppInfo::instance().Save();
  }
  ~BenchStore() { AppInfo::Unload(); }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A whole save until it is on disk (serialised on this thread, then
// encrypted, written and flushed on the writer thread) and its floor (the
// same plaintext through AES, Base64 and the same atomic write, to the same
// file), written one after the other in every iteration, the floor first in
// one iteration and second in the next. A flush costs what the disk has to
// do at that moment, so the two meet the same disk only when they take turns:
// BM_Save reports the save's time and BM_SaveFloor the floor's, both from
// this same loop, and median_ratio is the median of the iteration-by-
// iteration ratios, which holds when the disk's speed drifts during the run.
//   median_save_ms   the median whole save
//   median_floor_ms  the median floor write
void SaveBesideFloor(benchmark::State& state, bool timeTheSave) {
  BenchStore store(int(state.range(0)));
  AppInfo& info = AppInfo::instance();
  AppInfo::FlushSaves();
  SaveFloor floor(info.ToJsonText(), AppInfo::Files().DataPath());
  std::vector<double> saveMs, floorMs, ratios;
  bool floorFirst = false;
  for (auto _ : state) {
    double floorTook = 0;
    const auto writeFloor = [&] {
      const auto start = std::chrono::steady_clock::now();
      floor.once();
      floorTook = MsSince(start);
    };
    if (floorFirst) writeFloor();
    const auto start = std::chrono::steady_clock::now();
    info.Save();
    AppInfo::FlushSaves();
    const double saveTook = MsSince(start);
    if (!floorFirst) writeFloor();
    floorFirst = !floorFirst;
    state.SetIterationTime((timeTheSave ? saveTook : floorTook) / 1e3);
    saveMs.push_back(saveTook);
    floorMs.push_back(floorTook);
    ratios.push_back(saveTook / floorTook);
  }
  state.counters["plaintext_bytes"] = double(floor.plain.size());
  state.counters["median_save_ms"] = Median(saveMs);
  state.counters["median_floor_ms"] = Median(floorMs);
  state.counters["median_ratio"] = Median(ratios);
}

void BM_Save(benchmark::State& state) {
  SaveBesideFloor(state, true);
}
BENCHMARK(BM_Save)->Arg(1000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_SaveFloor(benchmark::State& state) {
  SaveBesideFloor(state, false);
}
BENCHMARK(BM_SaveFloor)->Arg(1000)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The part of a save the main thread waits for: Save() itself, from the
// state to its text handed to the writer thread (which may already be
// encrypting it). The time reported is wall time, what a frame loses;
// cpu_ms is the median CPU time of the main thread in it, which a busy
// machine does not inflate. Each save is on disk before the next begins.
void BM_SaveMainThread(benchmark::State& state) {
  BenchStore store(int(state.range(0)));
  AppInfo& info = AppInfo::instance();
  AppInfo::FlushSaves();
  std::vector<double> cpuMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    info.Save();
    cpuMs.push_back(ThreadCpuMs() - cpu);
    state.SetIterationTime(MsSince(start) / 1e3);
    AppInfo::FlushSaves();
  }
  state.counters["cpu_ms"] = Median(cpuMs);
}
BENCHMARK(BM_SaveMainThread)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  BenchStore store(int(state.range(0)));
  const QString dir = AppInfo::DataDir();
  for (auto _ : state) {
    AppInfoFiles files(dir);
    AppInfo loaded;
    files.Start(
        [](const MsNrbf::LegacyAppData&) {},
        [&](const QByteArray& plain, QString* error) { return AppInfo::ReadJsonText(plain, loaded, error); });
    benchmark::DoNotOptimize(loaded.AvailableTickets.size());
  }
}
BENCHMARK(BM_Load)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
