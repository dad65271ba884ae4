/*
 * Starts a development server with sample data and signs a demo user up on it through the server's
 * own service object. Start first settles a root folder, then the server's options, then the
 * server, and last the sign-up, which needs the running server. The results stay in the struct's
 * fields for the caller.
 */
#include "devserver/DemoServer.h"

#include <QDateTime>
#include <QDir>

#include <cstdio>

bool DemoServer::Start(const QString& dataDir, QString* error) {
  QString root = dataDir;
  if (root.isEmpty()) {
    temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessera-demo-XXXXXX"));
    if (!temporary->isValid()) {
      *error = QStringLiteral("cannot make a temporary folder for the demo");
      return false;
    }
    root = temporary->path();
  }
  appDataDir = root;
  DevServerOptions options;
  options.stateFile = QDir(root).filePath(QStringLiteral("devserver/state.json"));
  options.sample = true;
  options.sampleFixtures = true;
  // Server messages go to stderr with a prefix.
  options.console = [](const QString& line) {
    std::fprintf(stderr, "devserver: %s\n", line.toUtf8().constData());
  };
  server = std::make_unique<DevServer>(options);
  if (!server->Start(error)) return false;

  // The demo holder: an installation id verified for the sample number, and
  // a session, as a sign-up would leave them.
  tel = QString::fromLatin1(DevService::DemoTel);
  const QJsonObject made = server->Service().Handle(
      QStringLiteral("makeAid"), FormArgs{{QStringLiteral("device"), QStringLiteral("desktop")},
                                          {QStringLiteral("os_version"), QStringLiteral("demo")},
                                          {QStringLiteral("app_version"), QStringLiteral("demo")}});
  // The id sits inside the answer's data object; the session is then issued for this id and number
  // together, so this step comes first.
  aid = made.value(QStringLiteral("data")).toObject().value(QStringLiteral("aid")).toString();
  sessionId = server->Service().IssueSession(tel, aid);
  std::fprintf(stderr, "devserver: demo on %s, CA %s\n", server->BaseUrl().toUtf8().constData(),
               server->Certs().caCert.toUtf8().constData());
  return true;
}
