// Whole-process start-up to the first frame: tessera (whose first frame shows
// the first scene) against an empty Qt Quick window, timed the same way and
// interleaved in one run. Reported: tessera's time, the empty window's time
// (counter empty_ms) and their ratio.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Milliseconds from starting the process to its "first frame" line, or -1.
double TimeToFirstFrame(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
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
  return ms;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  QTemporaryDir dataDir;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", env.value("QT_QPA_PLATFORM", "offscreen"));
  env.insert("TESSERA_REPORT_FIRST_FRAME", "1");
  const QString app = QStringLiteral(TESSERA_APP_PATH);
  const QString probe = QStringLiteral(TESSERA_STARTUP_PROBE_PATH);
  const QStringList appArgs{"--data-dir", dataDir.path()};
  // The first start creates the state files; time the starts that follow.
  TimeToFirstFrame(app, appArgs, env);
  TimeToFirstFrame(probe, {}, env);

  double appTotal = 0, probeTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    const double appMs = TimeToFirstFrame(app, appArgs, env);
    const double probeMs = TimeToFirstFrame(probe, {}, env);
    if (appMs < 0 || probeMs < 0) {
      state.SkipWithError("a process did not reach its first frame");
      return;
    }
    state.SetIterationTime(appMs / 1000.0);
    appTotal += appMs;
    probeTotal += probeMs;
    ++runs;
  }
  if (runs > 0) {
    state.counters["tessera_ms"] = appTotal / runs;
    state.counters["empty_ms"] = probeTotal / runs;
    state.counters["ratio"] = appTotal / probeTotal;
  }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
