#pragma once
// Running a flow the way a developer does: a tessera-devserver process on a
// free port with fresh state, then the tessera binary offscreen against it
// with --flow, in a working folder of its own (dumps and screenshots land
// there). Nothing is shared between runs, so flows run in parallel.

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace flows {

// The harness settings a flow file may carry when it is an object:
// {"signIn": TEL, "devserver": [ARGS], "args": [ARGS], "expect": {...}, "steps": [...]}.
struct FlowHeader {
  QString signIn;             // --dev-signin TEL
  QStringList devserverArgs;  // e.g. ["--fault", "news=http:503"]
  QStringList appArgs;        // further tessera options
  // Dump file -> what it must hold: {"scene": S, "overlays": [...], "items": [
  //   {"name": N | "nameContains": T, "role": R, "atLeast": K}]}.
  QJsonObject expect;
  QString error;  // set when the header cannot be used
};
FlowHeader ReadHeader(const QString& flowFile);

// What the dumps of a finished run lack against header.expect, one line each.
QStringList CheckDumps(const FlowHeader& header, const QString& workDir);

// A tessera-devserver process; stopped when destroyed.
class DevServerProcess {
 public:
  DevServerProcess() = default;
  ~DevServerProcess();
  // Starts it on port 0 with its state in stateDir; false (and *error) when it
  // does not report its address.
  bool Start(const QString& stateDir, const QStringList& extraArgs, QString* error);
  QString url() const { return url_; }
  QString caCert() const { return caCert_; }
  QString output() const;

 private:
  std::unique_ptr<QProcess> process_;
  QString url_, caCert_;
  mutable QByteArray seen_;
};

struct FlowRun {
  int exitCode = -1;
  bool finished = false;  // false: killed after the bound
  QString stderrText;
  QString logText;  // the --flow-log lines
  QString workDir;  // the app's working folder
  QString dataDir;  // the app's --data-dir
  QString serverOutput;
  QStringList qmlWarnings;  // stderr lines naming a QML file
};

// Runs flowFile (its header decides the options) with its own server, data
// folder and working folder under root. dataDir, when given, is used instead
// of a fresh one (a second run on the same data).
FlowRun RunFlow(const QString& flowFile, const QString& root, const QString& dataDir = {});

// Writes text to dir/name and returns the path.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& text);

// Every file under dir, as relative paths, sorted.
QStringList FilesUnder(const QString& dir);

}  // namespace flows
