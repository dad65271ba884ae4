#pragma once
// `tessera --demo`: the development server program started beside the app on
// loopback with sample data and the demo holder. The app then talks to it over
// HTTPS, trusting only its CA. Keeping the server in its own process keeps its
// HTTP stack out of the app's start-up.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class DemoServerProcess {
 public:
  DemoServerProcess() = default;
  DemoServerProcess(const DemoServerProcess&) = delete;
  DemoServerProcess& operator=(const DemoServerProcess&) = delete;
  // Stops the server (it saves its state) before the temporary folder goes.
  ~DemoServerProcess();

  // dataDir empty: fresh state in a temporary folder, removed at the end of
  // the run; otherwise the app's state and the server's (dataDir/devserver/)
  // live under dataDir and are kept. Waits until the server listens.
  bool Start(const QString& program, const QString& dataDir, QString* error);

  QString baseUrl;     // https://127.0.0.1:PORT
  QString caCert;      // the CA certificate the app trusts
  QString appDataDir;  // where the app keeps its state for this run

 private:
  std::unique_ptr<QTemporaryDir> temporary_;
  std::unique_ptr<QProcess> process_;
};
