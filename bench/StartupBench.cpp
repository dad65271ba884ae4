// Whole-process start-up to the first frame: tessera against an empty Qt Quick
// window (the floor), timed the same way and interleaved in one run.
//   BM_StartupToFirstFrame/signed_in   a holder with a session and 200 stored
//                                      performances: the first frame is Top;
//   BM_StartupToFirstFrame/signed_out  no session: the first frame is the
//                                      platform's login scene.
// Reported: tessera's mean (tessera_ms), the empty window's mean (empty_ms),
// their ratio, and both medians with the median of the pair-by-pair ratios
// (median_ratio), which holds when the machine's speed drifts.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "store/AppInfo.h"

namespace {

const QString kHolder = QStringLiteral("09012345678");

// Milliseconds from starting the process to its "first frame" line, or -1;
// *line gets the rest of that line (the scene the frame shows).
double TimeToFirstFrame(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                        QByteArray* line = nullptr) {
  QProcess process;
  process.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  process.start(program, args);
  if (!process.waitForStarted(30000)) return -1;
  QByteArray out;
  while (!out.contains("first frame")) {
    if (!process.waitForReadyRead(30000)) return -1;
    out += process.readAllStandardOutput();
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  process.waitForFinished(30000);
  if (line) {
    out += process.readAllStandardOutput();
    const qsizetype at = out.indexOf("first frame") + qsizetype(sizeof("first frame") - 1);
    *line = out.mid(at, out.indexOf('\n', at) - at).trimmed();
  }
  return ms;
}

// 200 performances of the holder over the coming months, a few on the same
// day, every tenth a period performance, some with companion tickets.
Wire::TicketList StoredPerformances(int n) {
  Wire::TicketList out;
  const QDate today = QDate::currentDate();
  for (int i = 0; i < n; ++i) {
    auto t = std::make_shared<APIRecords::ResponseTicket>();
    t->reservation_no = QStringLiteral("R%1").arg(i, 8, 10, QLatin1Char('0'));
    t->performance_id = 1000 + i;
    t->performance_detail_id = 1;
    t->reservation_user_tell = kHolder;
    t->reservation_user_name = QStringLiteral("デモ 太郎");
    t->performance_name = QStringLiteral("テッセラ ライブツアー 2026 第%1公演").arg(i);
    t->place_name = QStringLiteral("東京ガーデンホール");
    t->seat_no = QStringLiteral("%1列%2番").arg(i % 40).arg(i % 30);
    t->ticket_type_name = QStringLiteral("一般");
    if (i % 10 == 9) {
      t->performance_type = QStringLiteral("1");
      t->performance_start_day = today.addDays(i % 30 - 3).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
      t->performance_end_day = today.addDays(i % 30 + 5).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    } else {
      t->performance_type = QStringLiteral("0");
      t->performance_day = today.addDays((i * 37) % 365).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
      t->open_time = QStringLiteral("%1:00").arg(10 + i % 9);
      t->start_time = QStringLiteral("%1:30").arg(10 + i % 9);
    }
    if (i % 7 == 0) {
      t->invitation_flag = 1;
      for (int k = 2; k <= 3; ++k) {
        auto inv = std::make_shared<APIRecords::ResponseInvitation>();
        inv->invitation_reservation_no = t->reservation_no + QString::number(k);
        inv->seat_no = t->seat_no + QString::number(k);
        t->invitation << inv;
      }
    }
    out << t;
  }
  return out;
}

// Writes the state of a signed-in holder into the store folder the app uses
// for --data-dir DIR (DIR/files, its key beside it in DIR/local).
void StoreSignedInHolder(const QString& dataDir, int performances) {
  AppInfo::Unload();
  AppInfo::SetDataDir(dataDir + QStringLiteral("/files"));
  AppInfo& info = AppInfo::instance();
  info.AvailableTickets = StoredPerformances(performances);
  info.IsDisplayedTopBatchHint = info.IsDisplayedTopSingleHint = true;
  info.Set(kHolder, QStringLiteral("bench-session-0001"), QStringLiteral("bench-aid-0001"));
  AppInfo::Unload();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  const bool signedIn = state.range(0) == 1;
  QTemporaryDir dataDir;
  if (signedIn) StoreSignedInHolder(dataDir.path(), 200);
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", env.value("QT_QPA_PLATFORM", "offscreen"));
  env.insert("TESSERA_REPORT_FIRST_FRAME", "1");
  const QString app = QStringLiteral(TESSERA_APP_PATH);
  const QString probe = QStringLiteral(TESSERA_STARTUP_PROBE_PATH);
  // Requests go to a closed port on loopback: nothing answers, and nothing
  // outside is asked, while the first frame is drawn.
  const QStringList appArgs{"--data-dir", dataDir.path(), "--server", "https://127.0.0.1:9"};
  // The first start creates (or migrates) the state files and warms the
  // caches; time the starts that follow.
  QByteArray scene;
  if (TimeToFirstFrame(app, appArgs, env, &scene) < 0 || TimeToFirstFrame(probe, {}, env) < 0) {
    state.SkipWithError("a process did not reach its first frame");
    return;
  }
  const bool expected = signedIn ? scene == "Top" : scene.startsWith("Login");
  if (!expected) {
    state.SkipWithError(("the first frame shows " + scene + ", not the scene of this state").constData());
    return;
  }

  std::vector<double> appMs, probeMs, ratios;
  for (auto _ : state) {
    const double a = TimeToFirstFrame(app, appArgs, env);
    const double p = TimeToFirstFrame(probe, {}, env);
    if (a < 0 || p < 0) {
      state.SkipWithError("a process did not reach its first frame");
      return;
    }
    state.SetIterationTime(a / 1000.0);
    appMs.push_back(a);
    probeMs.push_back(p);
    ratios.push_back(a / p);
  }
  if (appMs.empty()) return;
  double appTotal = 0, probeTotal = 0;
  for (double v : appMs) appTotal += v;
  for (double v : probeMs) probeTotal += v;
  state.counters["tessera_ms"] = appTotal / double(appMs.size());
  state.counters["empty_ms"] = probeTotal / double(probeMs.size());
  state.counters["ratio"] = appTotal / probeTotal;
  state.counters["median_tessera_ms"] = Median(appMs);
  state.counters["median_empty_ms"] = Median(probeMs);
  state.counters["median_ratio"] = Median(ratios);
  state.SetLabel(signedIn ? "signed in, 200 performances: Top" : "signed out: login");
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgName("signed_in")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
