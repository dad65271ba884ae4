#pragma once
// tessera-devserver's HTTPS front end: serves every API action under
// "/api/<action>/" from DevService, injects faults per action, and offers the
// development controls under "/__dev/". Runs its listener on a thread of its
// own (the service is thread-safe), so the app and tests can run it in-process.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevCerts.h"
#include "devserver/DevService.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

// An injected fault: "delay:MS", "http:CODE", "html", "drop", "status:N",
// "lost" (the action runs, then the connection closes before its answer).
struct DevFault {
  enum class Kind { None, Delay, Http, Html, Drop, Status, Lost };
  Kind kind = Kind::None;
  int value = 0;
  // With "KIND*N": the fault hits the next N requests of the action, then the
  // action is served normally again (0: every request).
  int times = 0;
  static bool Parse(const QString& text, DevFault* fault, QString* error);
};

struct DevServerOptions {
  QString stateFile;  // the JSON state; the certificates live beside it
  QString bindHost = QStringLiteral("127.0.0.1");
  int port = 0;  // 0 picks a free port
  bool sample = false;
  // With sample: also serve the branch-exercising tickets built in.
  bool sampleFixtures = false;
  static constexpr const char* SampleFixturesResource = ":/devserver/devserver_sample_tickets.json";
  QStringList ticketFiles;  // more tickets to serve (JSON arrays of tickets)
  QStringList faults;       // "ACTION=KIND"
  DevService::Console console;
};

struct DevRecordedRequest {
  QString path;    // as requested, e.g. "/api/news/"
  QString action;  // without the "/api/" prefix and the final "/"
  QByteArray contentType;
  QByteArray body;
};

class DevServer {
 public:
  explicit DevServer(DevServerOptions options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  bool Start(QString* error);
  void Stop();

  int Port() const { return port_; }
  QString BaseUrl() const;  // https://127.0.0.1:PORT
  const DevCertPaths& Certs() const { return certs_; }
  DevService& Service() { return *service_; }

  // kind empty or "none" clears the action's fault.
  bool SetFault(const QString& action, const QString& kind, QString* error = nullptr);
  void ClearFaults();

  std::vector<DevRecordedRequest> Requests() const;
  void ClearRequests();
  // A server outage: every API request fails with HTTP 503 before the
  // service sees it (and is not recorded), until it is switched off.
  void SetOutage(bool on) { outage_ = on; }
  bool Outage() const { return outage_; }
  // The recorded requests of the actions named, one line each in arrival
  // order: the action, a space, its form fields (session ids and passcodes
  // left out) as name=value joined by "&".
  QString RequestLines(const QStringList& actions) const;
  int RedirectTargetHits() const { return redirectHits_; }

 private:
  void route();
  void handleApi(const httplib::Request& req, const std::string& body, httplib::Response& res);
  void handleControl(const httplib::Request& req, httplib::Response& res);
  // The action's answer is to be lost (uses up one of a counted fault).
  bool takeLostFault(const QString& action);
  bool applyFault(const QString& action, httplib::Response& res);
  DevFault::Kind faultKind(const QString& action) const;
  void say(const QString& line) const;

  DevServerOptions options_;
  DevCertPaths certs_;
  std::unique_ptr<DevService> service_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;  // faults and recorded requests
  std::map<QString, DevFault> faults_;
  std::vector<DevRecordedRequest> requests_;  // the newest, bounded
  qsizetype recordedBytes_ = 0;
  std::atomic<int> redirectHits_{0};
  std::atomic<bool> listenEnded_{false};
  std::atomic<bool> outage_{false};

  std::mutex stopMutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
};
