/*
 * Runs the development server as a child process and learns from its standard output where it
 * listens and which CA certificate to trust. Start picks the state folder, launches the program
 * and blocks until the address has been printed; the public fields are complete once it returns
 * true. The destructor stops the child.
 */
#include "app/DemoServerProcess.h"

#include "BuildSettings.h"
#if TESSERA_DEV_OPTIONS

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <signal.h>
#include <sys/prctl.h>

namespace {
// Applied twice, once to the launch and once to the wait for the address, so Start can block for
// up to about a minute.
constexpr int kListenTimeoutMs = 30000;
}

DemoServerProcess::~DemoServerProcess() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  // Asks politely first, so that the server can save its state, and kills it after 5 seconds. The
  // wait belongs in the destructor body because the temporary folder is removed after it.
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished(1000);
  }
}

bool DemoServerProcess::Start(const QString& program, const QString& dataDir, QString* error) {
  if (!QFileInfo(program).isExecutable()) {
    *error = QStringLiteral("the development server program %1 is missing").arg(program);
    return false;
  }
  QString root = dataDir;
  if (root.isEmpty()) {
    temporary_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessera-demo-XXXXXX"));
    if (!temporary_->isValid()) {
      *error = QStringLiteral("cannot make a temporary folder for the demo");
      return false;
    }
    root = temporary_->path();
  }
  appDataDir = root;

  process_ = std::make_unique<QProcess>();
  // The server's console goes to the app's standard error; its standard
  // output carries the CA and the address it listens on.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The server ends with the app, however the app ends.
  process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // Port 0 lets the system pick a free port, which is why the address has to be read from the
  // output.
  process_->start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"),
                            QDir(root).filePath(QStringLiteral("devserver/state.json")), QStringLiteral("--sample"),
                            QStringLiteral("--demo")});
  if (!process_->waitForStarted(kListenTimeoutMs)) {
    *error = QStringLiteral("cannot start %1: %2").arg(program, process_->errorString());
    return false;
  }
  static const QLatin1String kCaPrefix("CA certificate: ");
  static const QLatin1String kListenPrefix("listening on ");
  const QDeadlineTimer deadline(kListenTimeoutMs);
  // The address line ends the loop, so the CA line must come before it; otherwise caCert is still
  // empty at the check below.
  while (baseUrl.isEmpty()) {
    // Output may arrive in pieces; lines are read whole, so half an address is not taken for a
    // full one.
    while (!process_->canReadLine()) {
      if (process_->state() == QProcess::NotRunning) {
        *error = QStringLiteral("the development server stopped before it listened");
        return false;
      }
      if (deadline.hasExpired()) {
        *error = QStringLiteral("the development server did not listen within %1 s").arg(kListenTimeoutMs / 1000);
        return false;
      }
      // At least 1 ms, because a negative time-out would mean waiting without limit.
      process_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    const QString line = QString::fromUtf8(process_->readLine()).trimmed();
    if (line.startsWith(kCaPrefix)) caCert = line.mid(kCaPrefix.size());
    if (line.startsWith(kListenPrefix)) baseUrl = line.mid(kListenPrefix.size());
  }
  if (caCert.isEmpty()) {
    *error = QStringLiteral("the development server named no CA certificate");
    return false;
  }
  return true;
}

#endif  // TESSERA_DEV_OPTIONS
