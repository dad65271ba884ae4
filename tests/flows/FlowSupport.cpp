/*
 * Runs a flow file end to end and gathers what is needed to judge it. RunFlow reads the settings
 * with ReadHeader, starts one server, runs the app once or once per phase against it, and then
 * collects the server's output and saved state into a FlowRun. CheckDumps and CheckServer compare
 * those results with the header afterwards and return one line per mismatch, so an empty list
 * means a match. The server's address and certificate path are known only after Start has read
 * them from its output, so it must succeed before an app run.
 */
#include "FlowSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace flows {

namespace {

// Generous bounds for a sanitizer build on a loaded machine; a flow's own
// steps time out long before.
constexpr int kServerStartMs = 30000;
// The bound holds for each app run, so a flow with three phases may take up to three times as
// long.
constexpr int kFlowRunMs = 180000;

// Starts from the caller's environment but moves the runtime and data folders under root, which
// keeps parallel runs apart. The server passes its state folder as root, the app the root of the
// whole run.
QProcessEnvironment appEnvironment(const QString& root) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
  env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(root).filePath(QStringLiteral("xdg-data")));
  // A value set by the caller wins, so leak detection can still be switched on from outside.
  if (!env.contains(QStringLiteral("ASAN_OPTIONS")))
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  return env;
}

// An absent key is fine and gives an empty list. Any other value that is not a list sets *error
// and also gives an empty list. *error is written only on a problem, so an earlier message
// survives a good key.
QStringList strings(const QJsonValue& v, QString* error, const char* key) {
  QStringList out;
  if (v.isUndefined()) return out;
  if (!v.isArray()) *error = QStringLiteral("\"%1\" must be a list of texts").arg(key);
  for (const auto& e : v.toArray()) out << e.toString();
  return out;
}

}  // namespace

namespace {

// One app run's settings: signIn, args, expect (and, in a phase, its steps).
void readRunSettings(const QJsonObject& o, FlowHeader* h) {
  h->signIn = o.value("signIn").toString();
  h->appArgs = strings(o.value("args"), &h->error, "args");
  // Files of the repository (device profiles) are named from its root.
  for (QString& arg : h->appArgs) arg.replace(QStringLiteral("${SOURCE_DIR}"), QStringLiteral(TESSERA_SOURCE_DIR));
  if (o.contains("window")) {
    // [390, 844] becomes "--window-size 390x844". A list of another length, or a side of zero or
    // less, yields an empty QSize and so an error. The size is also kept in the header, because
    // CheckDumps needs it to tell whether an item is inside the window.
    const QJsonArray size = o.value("window").toArray();
    h->window = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
    if (h->window.isEmpty())
      h->error = QStringLiteral("\"window\" needs [WIDTH, HEIGHT]");
    else
      h->appArgs << QStringLiteral("--window-size")
                 << QStringLiteral("%1x%2").arg(h->window.width()).arg(h->window.height());
  }
  h->expect = o.value("expect").toObject();
  h->steps = o.value("steps").toArray();
}

}  // namespace

// Problems are reported through the error field, and a later one replaces an earlier one. Callers
// have to test it before using the rest.
FlowHeader ReadHeader(const QString& flowFile) {
  FlowHeader h;
  QFile file(flowFile);
  if (!file.open(QIODevice::ReadOnly)) {
    h.error = QStringLiteral("cannot read ") + flowFile;
    return h;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
  if (!doc.isObject()) return h;  // a plain list of steps (or a broken file the app reports)
  const QJsonObject o = doc.object();
  // With "phases", the settings of an app run belong inside each phase, so a "signIn" beside
  // "phases" is refused as unknown. The server settings stay at the top because all phases share
  // one server.
  const QStringList known = o.contains("phases")
                                ? QStringList{"devserver", "phases", "server"}
                                : QStringList{"signIn", "devserver", "args", "window", "expect", "server", "steps"};
  for (auto it = o.begin(); it != o.end(); ++it)
    if (!known.contains(it.key())) h.error = QStringLiteral("unknown flow setting \"%1\"").arg(it.key());
  h.devserverArgs = strings(o.value("devserver"), &h.error, "devserver");
  h.server = o.value("server").toArray();
  // Fills the header itself, which RunFlow uses as the settings of the single run when there are
  // no phases.
  readRunSettings(o, &h);
  for (const auto& v : o.value("phases").toArray()) {
    const QJsonObject p = v.toObject();
    for (auto it = p.begin(); it != p.end(); ++it)
      if (!QStringList{"signIn", "args", "window", "expect", "steps"}.contains(it.key()))
        h.error = QStringLiteral("unknown phase setting \"%1\"").arg(it.key());
    FlowHeader phase;
    readRunSettings(p, &phase);
    // A phase's error is lifted to the header, the only place RunFlow looks.
    if (!phase.error.isEmpty()) h.error = phase.error;
    if (!p.value("steps").isArray()) h.error = QStringLiteral("a phase needs its \"steps\"");
    h.phases << phase;
  }
  // An empty list, or a value that is no list, would otherwise leave phases empty and RunFlow
  // would treat the flow as a single run without steps.
  if (o.contains("phases") && h.phases.isEmpty()) h.error = QStringLiteral("\"phases\" must list phases");
  return h;
}

// Reads each dump named in expect from workDir and checks only the keys the expectation mentions.
// It goes on after a mismatch, so one call reports everything that differs.
QStringList CheckDumps(const FlowHeader& header, const QString& workDir) {
  QStringList missing;
  for (auto it = header.expect.begin(); it != header.expect.end(); ++it) {
    QFile file(QDir(workDir).filePath(it.key()));
    if (!file.open(QIODevice::ReadOnly)) {
      missing << QStringLiteral("no dump %1").arg(it.key());
      continue;
    }
    const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject want = it.value().toObject();
    if (want.contains("scene") && dump.value("scene") != want.value("scene"))
      missing << QStringLiteral("%1: scene %2, not %3")
                     .arg(it.key(), dump.value("scene").toString(), want.value("scene").toString());
    if (want.contains("overlays") && dump.value("overlays") != want.value("overlays"))
      missing << QStringLiteral("%1: overlays %2")
                     .arg(
                         it.key(),
                         QString::fromUtf8(
                             QJsonDocument(dump.value("overlays").toArray()).toJson(QJsonDocument::Compact)));
    // "opened": the addresses handed to the system browser, in order, each
    // given by its beginning (a sign-in address ends in a one-time token).
    if (want.contains("opened")) {
      const QJsonArray got = dump.value("opened").toArray();
      const QJsonArray prefixes = want.value("opened").toArray();
      // Equal counts are required first, which also keeps the index within both lists.
      bool same = got.size() == prefixes.size();
      for (qsizetype i = 0; same && i < got.size(); ++i)
        same = got[i].toString().startsWith(prefixes[i].toString());
      if (!same)
        missing << QStringLiteral("%1: opened %2")
                       .arg(it.key(), QString::fromUtf8(QJsonDocument(got).toJson(QJsonDocument::Compact)));
    }
    const QJsonArray items = dump.value("items").toArray();
    for (const auto& w : want.value("items").toArray()) {
      // All the keys a rule gives must hold for an item to count: "name" is the whole name,
      // "nameContains" a part of it.
      const QJsonObject rule = w.toObject();
      int found = 0;
      for (const auto& v : items) {
        const QJsonObject item = v.toObject();
        const QString name = item.value("name").toString();
        if (rule.contains("name") && name != rule.value("name").toString()) continue;
        if (rule.contains("nameContains") && !name.contains(rule.value("nameContains").toString())) continue;
        if (rule.contains("role") && item.value("role") != rule.value("role")) continue;
        if (rule.contains("atMost")) {  // anywhere counts for what must be gone
          ++found;
          continue;
        }
        // A box a finger can reach: inside the window, not empty.
        const int x = item.value("x").toInt(), y = item.value("y").toInt();
        const int w2 = item.value("w").toInt(), h = item.value("h").toInt();
        // Touching an edge from outside is not enough: with a 390 wide window, x = 390 fails, and
        // so does x = -40 with width 40. An item partly inside, such as x = -10 with width 40,
        // passes. A match that fails here gets its own line and is not counted, so the rule may
        // report a second line for too few items.
        if (w2 <= 0 || h <= 0 || x + w2 <= 0 || y + h <= 0 || x >= header.window.width() || y >= header.window.height()) {
          missing << QStringLiteral("%1: \"%2\" has the box %3,%4 %5x%6")
                         .arg(it.key(), name)
                         .arg(x)
                         .arg(y)
                         .arg(w2)
                         .arg(h);
          continue;
        }
        ++found;
      }
      // "atMost" (0: the item must not be there) checks what is gone.
      if (rule.contains("atMost")) {
        if (found > rule.value("atMost").toInt())
          missing << QStringLiteral("%1: %2 item(s) like %3, at most %4 wanted")
                         .arg(it.key())
                         .arg(found)
                         .arg(QString::fromUtf8(QJsonDocument(rule).toJson(QJsonDocument::Compact)))
                         .arg(rule.value("atMost").toInt());
        // Leaves before the lower bound, whose default of 1 would demand the very item that should
        // be gone.
        continue;
      }
      const int atLeast = rule.value("atLeast").toInt(1);
      if (found < atLeast)
        missing << QStringLiteral("%1: %2 item(s) like %3, %4 wanted")
                       .arg(it.key())
                       .arg(found)
                       .arg(QString::fromUtf8(QJsonDocument(rule).toJson(QJsonDocument::Compact)))
                       .arg(atLeast);
    }
  }
  return missing;
}

namespace {

// A field of a state element by a dotted path, as text ("1", "true", "abc");
// a number in the path picks an element of an array ("invitation.0.status").
QString fieldText(const QJsonObject& element, const QString& path) {
  // A step that leads nowhere, such as a missing key or an index past the end, gives an undefined
  // value and in the end an empty text. A number is an index only when the current value is an
  // array; on an object it is looked up as a key.
  QJsonValue v = element;
  for (const QString& key : path.split(QLatin1Char('.'))) {
    bool isIndex = false;
    const int index = key.toInt(&isIndex);
    v = isIndex && v.isArray() ? v.toArray().at(index) : v.toObject().value(key);
  }
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (v.isDouble()) return QString::number(v.toDouble());
  return v.toString();
}

}  // namespace

// Counts the elements of one list in the server's state that satisfy "where". Here "path" is a
// plain top-level key, while the keys of "where" may be dotted. An unknown path counts as an empty
// list, and an empty "where" matches every element.
QStringList CheckServer(const FlowHeader& header, const QJsonObject& serverState) {
  QStringList missing;
  for (const auto& r : header.server) {
    const QJsonObject rule = r.toObject();
    const QString path = rule.value("path").toString();
    const QJsonObject where = rule.value("where").toObject();
    int found = 0;
    for (const auto& e : serverState.value(path).toArray()) {
      bool match = true;
      for (auto w = where.begin(); w != where.end() && match; ++w) {
        // The wanted value is turned into text the same way fieldText does it, so 2 and "2" both
        // match a stored 2.
        const QJsonValue want = w.value();
        const QString wanted = want.isDouble() ? QString::number(want.toDouble())
                               : want.isBool() ? (want.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                               : want.toString();
        match = fieldText(e.toObject(), w.key()) == wanted;
      }
      if (match) ++found;
    }
    // "count" is exact and takes precedence over "atLeast". With two matches, "count": 1 fails but
    // "atLeast": 1 passes, and "count": 0 demands that nothing matches.
    const bool exact = rule.contains("count");
    const int wanted = exact ? rule.value("count").toInt() : rule.value("atLeast").toInt(1);
    if (exact ? found != wanted : found < wanted)
      missing << QStringLiteral("server: %1 element(s) of \"%2\" like %3, %4%5 wanted")
                     .arg(found)
                     .arg(path, QString::fromUtf8(QJsonDocument(where).toJson(QJsonDocument::Compact)))
                     .arg(exact ? QString() : QStringLiteral("at least "))
                     .arg(wanted);
  }
  return missing;
}

// Asks the server to quit and waits up to 10 seconds before killing it. The last wait lets the
// process end before QProcess is destroyed.
DevServerProcess::~DevServerProcess() {
  if (!process_) return;
  process_->terminate();
  if (!process_->waitForFinished(10000)) process_->kill();
  process_->waitForFinished(5000);
}

QString DevServerProcess::output() const {
  // What the server printed since it started, every request line included.
  if (process_) {
    // Takes what is buffered, then keeps reading until 50 ms pass without output or the server has
    // ended, so lines still on their way are included. Waiting explicitly is needed as no event
    // loop delivers the data. seen_ keeps growing, so a later call returns the earlier text too.
    seen_ += process_->readAll();
    while (process_->state() == QProcess::Running && process_->waitForReadyRead(50)) seen_ += process_->readAll();
  }
  return QString::fromUtf8(seen_);
}

bool DevServerProcess::Start(const QString& stateDir, const QStringList& extraArgs, QString* error) {
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(appEnvironment(stateDir));
  // One merged stream, so the two lines Start looks for are found whichever channel they are
  // printed on.
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // Port 0 lets the system pick a free port; the real address is then read from the output.
  process_->start(
      QStringLiteral(TESSERA_DEVSERVER_BINARY),
      QStringList{"--port", "0", "--state", QDir(stateDir).filePath("state.json"), "--sample"} + extraArgs);
  QElapsedTimer elapsed;
  elapsed.start();
  static const QRegularExpression caLine(QStringLiteral("CA certificate: (\\S+)"));
  static const QRegularExpression urlLine(QStringLiteral("listening on (https://\\S+)"));
  while (elapsed.elapsed() < kServerStartMs) {
    // 200 ms of silence alone is no failure. Only a server that has exited ends the wait before
    // the time limit.
    if (!process_->waitForReadyRead(200) && process_->state() == QProcess::NotRunning) break;
    seen_ += process_->readAll();
    // The two lines may come in separate reads, so every pass searches all the text received so
    // far.
    const QString text = QString::fromUtf8(seen_);
    const auto ca = caLine.match(text);
    const auto url = urlLine.match(text);
    if (ca.hasMatch() && url.hasMatch()) {
      caCert_ = ca.captured(1);
      url_ = url.captured(1);
      return true;
    }
  }
  *error = QStringLiteral("tessera-devserver did not start: ") + QString::fromUtf8(seen_);
  return false;
}

namespace {

// One app run against a started server; its results go into run.
void runApp(const QString& flowFile, const FlowHeader& settings, const DevServerProcess& server,
            const QString& root, const QString& workDir, const QString& dataDir, FlowRun* run) {
  // The folder must exist before the app can be started in it.
  QDir().mkpath(workDir);
  run->workDir = workDir;
  run->dataDir = dataDir;
  // workDir is overwritten by each phase and ends up naming the last one that ran; this list keeps
  // them all, in order.
  run->phaseWorkDirs << workDir;
  const QString log = QDir(workDir).filePath(QStringLiteral("flow-log.jsonl"));
  // The flow path is made absolute because the app starts in workDir, where a relative path would
  // point elsewhere.
  QStringList args{"--server",   server.url(), "--ca-cert", server.caCert(),
                   "--data-dir", dataDir,      "--flow",    QFileInfo(flowFile).absoluteFilePath(),
                   "--flow-log", log};
  if (!settings.signIn.isEmpty()) args << "--dev-signin" << settings.signIn;
  args << settings.appArgs;

  QProcess app;
  app.setProcessEnvironment(appEnvironment(root));
  app.setWorkingDirectory(workDir);
  app.start(QStringLiteral(TESSERA_APP_BINARY), args);
  // Also false when the app could not be started, in which case the kill below has nothing to do.
  run->finished = app.waitForFinished(kFlowRunMs);
  if (!run->finished) {
    app.kill();
    app.waitForFinished(5000);
  }
  // A crash or a killed run gives -1, so it cannot be mistaken for an exit code of 0.
  run->exitCode = run->finished && app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
  run->stderrText += QString::fromUtf8(app.readAllStandardError());
  QFile logFile(log);
  if (logFile.open(QIODevice::ReadOnly)) run->logText += QString::fromUtf8(logFile.readAll());
  // stderrText grows over the phases and is searched from the start each time; the contains() test
  // keeps a warning from being listed again.
  for (const QString& line : run->stderrText.split(QLatin1Char('\n')))
    if (line.contains(QLatin1String("qrc:/")) && !run->qmlWarnings.contains(line)) run->qmlWarnings << line;
}

}  // namespace

// When the header is unusable or the server does not start, the reason is put in stderrText and no
// app is run, which leaves finished false and exitCode at -1.
FlowRun RunFlow(const QString& flowFile, const QString& root, const QString& dataDir) {
  FlowRun run;
  const FlowHeader header = ReadHeader(flowFile);
  if (!header.error.isEmpty()) {
    run.stderrText = header.error;
    return run;
  }
  QDir().mkpath(root);
  // One server for the whole flow, so a later phase meets what an earlier one sent. It is stopped
  // when this function returns.
  DevServerProcess server;
  QString error;
  if (!server.Start(QDir(root).filePath(QStringLiteral("server")), header.devserverArgs, &error)) {
    run.stderrText = error;
    return run;
  }
  // A dataDir from the caller is used only here; phases choose their own folders.
  if (header.phases.isEmpty()) {
    runApp(flowFile, header, server, root, QDir(root).filePath(QStringLiteral("work")),
           dataDir.isEmpty() ? QDir(root).filePath(QStringLiteral("data")) : dataDir, &run);
  } else {
    for (qsizetype i = 0; i < header.phases.size(); ++i) {
      const FlowHeader& phase = header.phases[i];
      const QString label = QStringLiteral("phase-%1").arg(i);
      // Each phase becomes a flow file of its own, such as phase-0.json, holding just the steps.
      // Its other settings reach the app as command line options.
      const QString steps = WriteFile(root, label + QStringLiteral(".json"),
                                      QJsonDocument(QJsonObject{{"steps", phase.steps}}).toJson());
      run.stderrText += QStringLiteral("--- %1 (%2)\n").arg(label, phase.signIn);
      run.logText += QStringLiteral("--- %1 (%2)\n").arg(label, phase.signIn);
      // Data folders go by holder, working folders by index. Phases signed in as A, B and A use
      // data-A, data-B and data-A again, so the third continues on the first one's data, yet its
      // dumps land in work-2.
      const QString holder = phase.signIn.isEmpty() ? QStringLiteral("signed-out") : phase.signIn;
      runApp(steps, phase, server, root, QDir(root).filePath(QStringLiteral("work-") + QString::number(i)),
             QDir(root).filePath(QStringLiteral("data-") + holder), &run);
      // Later phases build on earlier ones, so the first failure ends the flow and its exit code
      // is the one returned.
      if (!run.finished || run.exitCode != 0) break;
    }
  }
  run.serverOutput = server.output();
  // The server writes its state file on every change, so after the app quit
  // the file holds everything it was sent.
  QFile state(QDir(root).filePath(QStringLiteral("server/state.json")));
  // A missing or unreadable state file leaves serverState empty, so server rules that expect
  // elements then report them as not found.
  if (state.open(QIODevice::ReadOnly)) run.serverState = QJsonDocument::fromJson(state.readAll()).object();
  return run;
}

// Creates the folder when needed and replaces a file that is already there.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& text) {
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
  return path;
}

QStringList FilesUnder(const QString& dir) {
  QStringList out;
  // Hidden files are listed too, so leftovers with a leading dot show up.
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
  // The iterator promises no order; sorting makes the lists of two folders comparable with ==.
  out.sort();
  return out;
}

}  // namespace flows
