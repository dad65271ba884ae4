#pragma once
// Keeps the last 30 messages of the log output (and its own lifecycle notes)
// and, when an error or an unhandled failure is logged, builds an error
// report and sends it, keeps it for later, or asks the holder first.
//
// Reports cannot loop: one report at a time, at least a minute between two,
// nothing raised while a report's own request runs, and an error that repeats
// the one behind the last report raises none. Every captured line is scrubbed
// as it is queued (no answer bodies, secrets, contact data; phone numbers cut
// to their last 4 digits), so nothing unscrubbed is kept either.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class LogCatch : public QObject {
  Q_OBJECT
 public:
  enum class LogType { Error, Assert, Warning, Log, Exception };
  Q_ENUM(LogType)
  // The report screen's modes (ScreenReport.ReportMode).
  enum ReportMode { WILL_SEND = 0, SENT = 1, OFFLINE = 2 };

  static constexpr int Max = 30;
  static constexpr qint64 MinReportIntervalMs = 60 * 1000;
  static inline const QString NETWORK_OFF = QStringLiteral("- NETWORK_OFF");
  static inline const QString NETWORK_CARRIER = QStringLiteral("- NETWORK_CARRIER");
  static inline const QString NETWORK_LOCAL = QStringLiteral("- NETWORK_LOCAL");

  // What the capture needs from the rest of the application.
  struct Seams {
    std::function<void(int mode)> showReportScreen;
    // Sends "errorLog"; answer gets the status code.
    std::function<void(const QString& report, std::function<void(int status)> answer)> sendErrorLog;
    // Keeps the report for the next upload (ErrorLogOffline) and saves.
    std::function<void(const QString& report)> saveErrorLogOffline;
    // Whether the holder agreed to reports being sent without asking.
    std::function<bool()> permissionErrLog;
    // Shows a line in the on-screen debug log.
    std::function<void(const QString& line)> showDebugScreenLog;
    std::function<QString()> deviceModel;
    std::function<QString()> operatingSystem;
    // Stored values that must never leave in a report (session id, passcodes,
    // customer data ...).
    std::function<QStringList()> knownSecrets;
  };

  explicit LogCatch(QObject* parent = nullptr);
  ~LogCatch() override;

  static LogCatch* instance();

  Seams seams;

  // With useErrorLog: subscribes to the log output and notes the launch;
  // without: captures nothing.
  void Start(bool useErrorLog);
  void SetLogStack(const QString& message);
  QString NetWorkLog() const;
  void LogCallback(const QString& condition, const QString& stackTrace, LogType type);
  void SendErrorLog(bool showReportScreen);
  // An unhandled failure caught at a boundary (the kind Exception).
  void LogException(const QString& what, const QString& where = {});
  // The holder answered the question of the report screen.
  void ReportAnswered(bool send);

  QString BuildReport() const;
  // The kept lines, masked for a report.
  const QStringList& logStack() const;
  bool reportRunning() const { return reportRunning_; }
  bool capturing() const { return capturing_; }

 private:
  static void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
  void queue(const QString& text);
  // Masks the lines queued since the last look, each with the secrets known
  // when it was queued: the masking patterns are built on first need, not at
  // the first line of the start.
  void maskQueued() const;
  bool mayStartReport(const QString& trigger);
  void endReport();

  struct QueuedLine {
    QString text;
    QStringList secrets;
  };
  mutable QList<QueuedLine> queued_;  // newer than every line of logStack_
  mutable QStringList logStack_;
  bool capturing_ = false;
  bool echoing_ = false;
  bool reportRunning_ = false;
  qint64 lastReportMs_ = -1;
  QString lastTrigger_;
};
