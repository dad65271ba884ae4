// Saving and loading the whole state, against the floor of what any save
// must do: encrypt the same plaintext bytes, Base64 them and write them
// atomically.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>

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

// A whole save until it is on disk: serialised on this thread, then
// encrypted, written and flushed on the writer thread. main_thread_ms is the
// part this (the main) thread spends in Save().
void BM_Save(benchmark::State& state) {
  BenchStore store(int(state.range(0)));
  AppInfo& info = AppInfo::instance();
  AppInfo::FlushSaves();
  std::chrono::nanoseconds mainThread{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    info.Save();
    mainThread += std::chrono::steady_clock::now() - start;
    AppInfo::FlushSaves();
  }
  state.counters["plaintext_bytes"] = double(info.ToJsonText().size());
  state.counters["main_thread_ms"] = double(mainThread.count()) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_Save)->Arg(1000)->Unit(benchmark::kMillisecond);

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

// The same plaintext bytes through plain OpenSSL AES-256-CBC and Base64 and
// the same atomic write, without any JSON.
void BM_SaveFloor(benchmark::State& state) {
  BenchStore store(int(state.range(0)));
  SaveFloor floor(AppInfo::instance().ToJsonText(), AppInfo::Files().DataPath());
  for (auto _ : state) floor.once();
  state.counters["plaintext_bytes"] = double(floor.plain.size());
}
BENCHMARK(BM_SaveFloor)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
