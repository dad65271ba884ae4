/*
 * Feeds the application's log output into a bounded list of recent lines and turns errors into
 * reports. Lines arrive through the Qt message handler, LogException or SetLogStack, wait unmasked
 * in a queue, and are masked when the list is read. An Error or Exception line that passes the
 * rate checks claims the single report slot, which stays taken until the report is sent, saved or
 * declined. Start must run before Qt messages are captured; the other entry points work without
 * it.
 */
#include "diag/LogCatch.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include "core/PinoDateTime.h"
#include "core/TimeSource.h"
#include "net/SecretMask.h"
#include "platform/PlatformBackend.h"

namespace {
Q_LOGGING_CATEGORY(lcLogCatch, "tessera.logcatch")

LogCatch* g_instance = nullptr;
// The handler that was active before capture began. Messages are forwarded to it, and the
// destructor puts it back.
QtMessageHandler g_previous = nullptr;

const char* kindName(LogCatch::LogType type) {
  switch (type) {
    case LogCatch::LogType::Error:
      return "Error";
    case LogCatch::LogType::Assert:
      return "Assert";
    case LogCatch::LogType::Warning:
      return "Warning";
    case LogCatch::LogType::Log:
      return "Log";
    case LogCatch::LogType::Exception:
      return "Exception";
  }
  return "Log";
}

// Only a critical message can raise a report from here: LogCallback reacts to Error and Exception,
// while a fatal message becomes Assert and is just kept.
LogCatch::LogType kindOf(QtMsgType type) {
  switch (type) {
    case QtCriticalMsg:
      return LogCatch::LogType::Error;
    case QtFatalMsg:
      return LogCatch::LogType::Assert;
    case QtWarningMsg:
      return LogCatch::LogType::Warning;
    case QtDebugMsg:
    case QtInfoMsg:
      break;
  }
  return LogCatch::LogType::Log;
}
}  // namespace

LogCatch::LogCatch(QObject* parent) : QObject(parent) {
  g_instance = this;
}

LogCatch::~LogCatch() {
  // Restored only if Start installed the handler; otherwise g_previous is null and installing it
  // would reset Qt to its default handler.
  if (capturing_) qInstallMessageHandler(g_previous);
  if (g_instance == this) g_instance = nullptr;
}

LogCatch* LogCatch::instance() {
  return g_instance;
}

void LogCatch::Start(bool useErrorLog) {
  if (!useErrorLog) {
    qCInfo(lcLogCatch, "NOT USE Error Log");
    return;
  }
  qCInfo(lcLogCatch, "USE Error Log");
  // Installing twice would return MessageHandler itself as g_previous, and the next message would
  // then recurse without end.
  if (!capturing_) {
    capturing_ = true;
    g_previous = qInstallMessageHandler(&LogCatch::MessageHandler);
  }
  SetLogStack(QStringLiteral("App : Launch "));
}

// The previous handler runs first, so normal output continues even when the line is not captured.
void LogCatch::MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous) g_previous(type, context, message);
  LogCatch* self = g_instance;
  if (!self || !self->capturing_ || self->echoing_) return;
  if (QThread::currentThread() != self->thread()) {
    // Behaviour runs on the main thread; a line from elsewhere is queued there.
    QPointer<LogCatch> guard(self);
    // The line is delivered later by the event loop of the object's thread, so the object may be
    // gone by then; the guard is tested again on delivery.
    QMetaObject::invokeMethod(
        self, [guard, message, type] { if (guard) guard->LogCallback(message, {}, kindOf(type)); },
        Qt::QueuedConnection);
    return;
  }
  self->LogCallback(message, {}, kindOf(type));
}

QString LogCatch::NetWorkLog() const {
  switch (PlatformBackend::instance().networkReachability()) {
    case PlatformBackend::Reachability::None:
      return NETWORK_OFF;
    case PlatformBackend::Reachability::Carrier:
      return NETWORK_CARRIER;
    case PlatformBackend::Reachability::Local:
      return NETWORK_LOCAL;
  }
  return {};
}

void LogCatch::queue(const QString& text) {
  const QStringList secrets = seams.knownSecrets ? seams.knownSecrets() : QStringList{};
  // The secrets are stored with the line because they may change before masking: a session id
  // replaced later is still removed from the older line.
  queued_.append({text, secrets});
  // The limit covers both lists together. With 28 masked and 3 queued lines the total is 31, so
  // one masked line goes; masked lines are the older ones and are dropped first.
  while (logStack_.size() + queued_.size() > Max) {
    if (!logStack_.isEmpty())
      logStack_.removeFirst();
    else
      queued_.removeFirst();
  }
}

void LogCatch::maskQueued() const {
  for (const QueuedLine& line : std::as_const(queued_)) logStack_ << SecretMask::ForReport(line.text, line.secrets);
  queued_.clear();
}

const QStringList& LogCatch::logStack() const {
  maskQueued();
  return logStack_;
}

void LogCatch::SetLogStack(const QString& message) {
  queue(QStringLiteral("--- log : ") + message + QLatin1Char(' ') + NetWorkLog());
}

// The line is queued before a report may start, so the report contains the error that caused it.
void LogCatch::LogCallback(const QString& condition, const QString& stackTrace, LogType type) {
  const bool withTrace = type == LogType::Error || type == LogType::Exception;
  const QString line = QStringLiteral("--- %1 : %2").arg(QLatin1String(kindName(type)), condition);
  if (type != LogType::Log && seams.showDebugScreenLog) {
    // The echo reaches the log output again; it is the same line, not a new one.
    echoing_ = true;
    seams.showDebugScreenLog(line);
    echoing_ = false;
  }
  QString text = line;
  if (withTrace && !stackTrace.isEmpty()) text += QLatin1Char('\n') + stackTrace;
  queue(text);
  // The check order matters: mayStartReport claims the report slot when it succeeds, so the
  // branches below must each lead to endReport.
  if (!withTrace || !mayStartReport(condition)) return;
  if (seams.permissionErrLog && seams.permissionErrLog()) {
    SendErrorLog(true);
  } else if (seams.showReportScreen) {
    // The slot stays claimed while the question is open; ReportAnswered releases it or sends.
    seams.showReportScreen(WILL_SEND);
  } else {
    endReport();
  }
}

void LogCatch::LogException(const QString& what, const QString& where) {
  LogCallback(what, where, LogType::Exception);
}

// Refusals change nothing. After a report begun at 100000 ms, another trigger is refused at 159999
// and accepted at 160000. The trigger is the message text without its trace.
bool LogCatch::mayStartReport(const QString& trigger) {
  if (reportRunning_ || trigger == lastTrigger_) return false;
  const qint64 now = TimeSource::instance().runningMs();
  if (lastReportMs_ >= 0 && now - lastReportMs_ < MinReportIntervalMs) return false;
  reportRunning_ = true;
  lastReportMs_ = now;
  lastTrigger_ = trigger;
  return true;
}

void LogCatch::endReport() {
  reportRunning_ = false;
}

void LogCatch::ReportAnswered(bool send) {
  if (!reportRunning_) return;
  if (send)
    SendErrorLog(false);
  else
    endReport();
}

void LogCatch::SendErrorLog(bool showReportScreen) {
  // Set again for callers that come here directly, without mayStartReport.
  reportRunning_ = true;
  const QString report = BuildReport();
  const auto keep = [this, report, showReportScreen] {
    if (seams.saveErrorLogOffline) seams.saveErrorLogOffline(report);
    if (showReportScreen && seams.showReportScreen) seams.showReportScreen(OFFLINE);
  };
  // Without a network or a sender the report is saved at once and the slot released.
  if (NetWorkLog() == NETWORK_OFF || !seams.sendErrorLog) {
    keep();
    endReport();
    return;
  }
  QPointer<LogCatch> self(this);
  seams.sendErrorLog(report, [self, keep, showReportScreen](int status) {
    // The answer may arrive after the object is destroyed; this test must precede keep, which uses
    // the raw this pointer.
    if (!self) return;
    if (status == 200) {
      if (showReportScreen && self->seams.showReportScreen) self->seams.showReportScreen(SENT);
    } else {
      keep();
    }
    self->endReport();
  });
}

QString LogCatch::BuildReport() const {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QString report;
  report += QStringLiteral("Date : ") + japanese.toString(PinoDateTime::Now(), QStringLiteral("yyyy年MM月dd日(ddd) HH:mm:ss")) +
            QLatin1Char('\n');
  report += QStringLiteral("Network ") + NetWorkLog() + QLatin1Char('\n');
  report += QStringLiteral("Device : ") + (seams.deviceModel ? seams.deviceModel() : QString()) + QLatin1Char('\n');
  report += QStringLiteral("OS : ") + (seams.operatingSystem ? seams.operatingSystem() : QString()) + QLatin1Char('\n');
  // Reading through logStack masks the queued lines first, so raw text does not reach the report.
  for (const QString& text : logStack()) report += text + QLatin1Char('\n');
  return report;
}
