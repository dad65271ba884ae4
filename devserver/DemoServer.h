#pragma once
// `tessera --demo`: the development server started in-process on loopback
// with sample data, and a demo holder signed up on it. The app then talks to
// it over HTTPS, trusting only its CA.

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "devserver/DevServer.h"

struct DemoServer {
  std::unique_ptr<QTemporaryDir> temporary;  // set when no data folder was given
  std::unique_ptr<DevServer> server;
  QString appDataDir;  // where the app keeps its state for this run
  QString tel;         // the demo holder
  QString aid;
  QString sessionId;

  // dataDir empty: fresh state in a temporary folder, removed at the end of
  // the run; otherwise the app's state and the server's (dataDir/devserver/)
  // live under dataDir and are kept.
  bool Start(const QString& dataDir, QString* error);
};
