#pragma once
// `tessera --flow FILE.json` (development builds): runs a list of steps
// against the running application once start-up has settled, finding its
// targets by the names a screen reader speaks (AccessibleTree), touching
// through Qt's touch input path, and waiting on the application's clock.
// A step that fails ends the run with exit code 3 and one line on stderr
// naming the step; the application then quits the normal way.

#include "BuildSettings.h"

#if TESSERA_DEV_OPTIONS

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>

#include "core/TimeSource.h"

class QPointingDevice;

// The real clock, which a flow can move forward (wall clock and running time
// together), so a flow crosses a time rule without waiting for it.
class FlowTimeSource : public SystemTimeSource {
  Q_OBJECT
 public:
  QDateTime now() const override { return SystemTimeSource::now().addMSecs(offsetMs_); }
  qint64 runningMs() const override { return SystemTimeSource::runningMs() + offsetMs_; }
  void Advance(qint64 ms) { offsetMs_ += std::max<qint64>(ms, 0); }

 private:
  qint64 offsetMs_ = 0;
};

class FlowRunner : public QObject {
  Q_OBJECT
 public:
  static constexpr int FailureExitCode = 3;
  // Long enough for a loaded machine running many flows at once to start
  // the app and reach its server; a step ends as soon as what it waits for is there.
  static constexpr qint64 DefaultTimeoutMs = 15000;

  // The steps of a flow file: a JSON array of steps, or an object whose
  // "steps" holds them (its other keys are settings of the test harness).
  // False with a one-line reason when the file cannot be used; a step that
  // is not understood gives its index in *badStep (else -1).
  static bool Load(const QString& path, QJsonArray* steps, QString* error, int* badStep);
  // Checks one step; empty when it is understood.
  static QString Validate(const QJsonValue& step);

  struct Setup {
    QQuickWindow* window = nullptr;
    FlowTimeSource* clock = nullptr;  // null: the clock verb fails
    QString logPath;                  // one JSON line per step; empty: none
  };
  FlowRunner(Setup setup, QObject* parent = nullptr);
  ~FlowRunner() override;

  // Runs steps once start-up has settled; loadError (when set) fails the run
  // right there, at step badStep.
  void Start(QJsonArray steps, QString loadError = {}, int badStep = -1);

  // The failure line of the run ("" while running or when it passed).
  QString failure() const { return failure_; }

 Q_SIGNALS:
  // The run is over: 0 when every step passed, FailureExitCode otherwise.
  void finished(int exitCode);

 private:
  enum class Poll { Pending, Done, Failed };
  struct Touch;

  void onFrame(qint64 nowMs);
  bool beginStep();
  Poll pollStep(qint64 nowMs);
  void endStep(bool ok, const QString& why);
  void finish(int exitCode);
  bool settled() const;     // no scene transition runs
  bool motionless() const;  // nothing moves at all (start-up, screenshots)
  QString sceneName() const;
  void writeLog(const QJsonObject& line);

  // Step kinds; each returns Pending until it is over.
  Poll pollTap(qint64 nowMs);
  Poll pollWait(qint64 nowMs);
  Poll pollStroke(qint64 nowMs);
  Poll pollScreenshot(qint64 nowMs);
  Poll pollDevServer(qint64 nowMs);  // a GET of the development server's /__dev/ controls
  bool runInstant(QString* why);  // type, key, clock, lifecycle, device, dump, quit
  bool prepareStroke(QString* why);

  Setup setup_;
  QJsonArray steps_;
  int index_ = -1;
  QString verb_;
  QJsonObject step_;
  qint64 stepStartMs_ = 0;
  qint64 stepWallStart_ = 0;
  qint64 phaseMs_ = 0;
  int phase_ = 0;
  int quietFrames_ = 0;
  bool busy_ = false;
  bool started_ = false;
  bool done_ = false;
  QString failure_;
  QString lastWhy_;
  bool devOk_ = false;
  QString devAnswer_;
  std::unique_ptr<Touch> touch_;
  std::unique_ptr<QFile> log_;
};

#endif  // TESSERA_DEV_OPTIONS
