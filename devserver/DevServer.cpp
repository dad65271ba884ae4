/*
 * Runs a local HTTPS server that answers the app's API posts through a DevService and lets a
 * tester steer it over /__dev/ paths. Start prepares certificates, state, sample, tickets and
 * faults in that order, then hands the bound socket to a listener thread that Stop ends. Unless an
 * outage is on, an API post is recorded, may be answered by an injected fault, has its path and
 * body type checked, and then reaches the service. Handlers run on the library's worker threads,
 * so faults and recorded requests are shared under mutex_; stopMutex_ covers the flag that cuts
 * delays short.
 */
#include "devserver/DevServer.h"

#include <httplib.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <chrono>
#include <cstdio>

#include "net/ApiForm.h"

#include <sys/socket.h>

#include "devserver/DevAnswerOrder.h"

namespace {
// A body of exactly this size still passes; one byte more is answered with 413.
constexpr size_t kMaxBody = 4 * 1024 * 1024;
// The record of requests keeps the newest, up to a count and a size.
constexpr size_t kMaxRecordedRequests = 500;
// Counts bodies alone, not paths or headers. Four bodies of the full 4 MiB just fit; a fifth
// pushes out the oldest.
constexpr qsizetype kMaxRecordedBytes = 16 * 1024 * 1024;

// Why the real service would refuse this request before reading it, or
// nothing: every action path ends in "/" and every body is an HTML form.
QString refusal(const std::string& path, const std::string& contentType) {
  // handleApi picks 404 over 415 by the opening words "action path", so this text and that test
  // must change together.
  if (path.empty() || path.back() != '/') return QStringLiteral("action path without the final \"/\"");
  // Cuts parameters such as "; charset=UTF-8". Without a semicolon find() gives npos and substr
  // keeps the whole value.
  const std::string type = contentType.substr(0, contentType.find(';'));
  if (type != "application/x-www-form-urlencoded")
    return QStringLiteral("body of type \"%1\", not a form").arg(QString::fromStdString(contentType));
  return {};
}
}  // namespace

// Reads KIND[:ARG][*N]: "http:503*2" gives Http with value 503 for two requests. Without a star
// times stays 0, which means no limit. A bad count leaves *fault untouched, an unknown kind leaves
// it reset; error may be null.
bool DevFault::Parse(const QString& given, DevFault* fault, QString* error) {
  QString text = given;
  int times = 0;
  if (const qsizetype star = given.lastIndexOf(QLatin1Char('*')); star >= 0) {
    bool countOk = false;
    times = given.mid(star + 1).toInt(&countOk);
    // "*0" is refused because 0 is the inner mark for a fault that never runs out.
    if (!countOk || times < 1) {
      if (error) *error = QStringLiteral("unknown fault count in \"%1\" (KIND*N, N at least 1)").arg(given);
      return false;
    }
    text = given.left(star);
  }
  const QString kind = text.section(QLatin1Char(':'), 0, 0).trimmed();
  // Keeps everything after the first colon, so "http:5:3" yields "5:3", which is no number and is
  // refused.
  const QString arg = text.section(QLatin1Char(':'), 1);
  bool ok = true;
  // An empty argument clears ok too, so a bare "delay" or "http" ends as an unknown fault.
  const int value = arg.toInt(&ok);
  *fault = DevFault{};
  // Succeeds before the count is stored: "none*3" is the same as "none".
  if (kind.isEmpty() || kind == QLatin1String("none")) return true;
  if (kind == QLatin1String("html") && arg.isEmpty()) {
    fault->kind = Kind::Html;
  } else if (kind == QLatin1String("drop") && arg.isEmpty()) {
    fault->kind = Kind::Drop;
  } else if (kind == QLatin1String("lost") && arg.isEmpty()) {
    fault->kind = Kind::Lost;
  } else if (kind == QLatin1String("delay") && ok && value >= 0) {
    *fault = {Kind::Delay, value};
  } else if (kind == QLatin1String("http") && ok && value >= 100 && value <= 599) {
    *fault = {Kind::Http, value};
  } else if (kind == QLatin1String("status") && ok) {
    *fault = {Kind::Status, value};
  } else {
    if (error)
      *error = QStringLiteral("unknown fault \"%1\" (delay:MS, http:CODE, html, drop, lost, status:N)").arg(text);
    return false;
  }
  // Set last, since the assignments of {kind, value} above replace the whole struct and would wipe
  // the count.
  fault->times = times;
  return true;
}

DevServer::DevServer(DevServerOptions options) : options_(std::move(options)) {
  // Filled in here so that say() can call the console without testing it.
  if (!options_.console) {
    options_.console = [](const QString& line) {
      std::fprintf(stdout, "%s\n", line.toUtf8().constData());
      // Flushed for each line, as stdout is buffered when it goes to a pipe or file.
      std::fflush(stdout);
    };
  }
  // Built after the default console is in place, because the service is given the same function.
  // The state itself is read later, in Start.
  service_ = std::make_unique<DevService>(options_.stateFile, options_.console);
}

// Destroying a std::thread that is still joinable ends the process, so the listener is joined here
// at the latest.
DevServer::~DevServer() {
  Stop();
}

// Called from several worker threads without a lock, so a console passed in the options has to
// cope with that.
void DevServer::say(const QString& line) const {
  options_.console(line);
}

// Meaningful once Start has succeeded: with option port 0 the real number is known only after the
// bind.
QString DevServer::BaseUrl() const {
  return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

// error must not be null here, unlike in DevFault::Parse. A failure part of the way leaves earlier
// steps done, for example a sample already saved.
bool DevServer::Start(QString* error) {
  if (options_.stateFile.isEmpty()) {
    *error = QStringLiteral("no state file given");
    return false;
  }
  const QString folder = QFileInfo(options_.stateFile).absolutePath();
  if (!DevCerts::Ensure(folder, &certs_, error)) return false;
  // Must precede the sample: SeedSample replaces the reservations whose number starts with "S"
  // within the loaded state and then saves it.
  if (!service_->Load(error)) return false;
  if (options_.sample) service_->SeedSample(QDateTime::currentDateTime());
  const QString fixtures = QString::fromLatin1(DevServerOptions::SampleFixturesResource);
  // A missing fixtures resource is passed over, but one that exists and cannot be added stops the
  // start.
  if (options_.sample && options_.sampleFixtures && QFile::exists(fixtures) &&
      !service_->AddTicketsFromFile(fixtures, error))
    return false;
  for (const QString& file : options_.ticketFiles)
    if (!service_->AddTicketsFromFile(file, error)) return false;
  for (const QString& faultOption : options_.faults) {
    const qsizetype eq = faultOption.indexOf(QLatin1Char('='));
    // Refuses a missing "=" (-1) as well as an empty action (0). The first "=" splits, so
    // "A=http:503*2" sets http:503*2 for A.
    if (eq <= 0) {
      *error = QStringLiteral("--fault wants ACTION=KIND, not \"%1\"").arg(faultOption);
      return false;
    }
    if (!SetFault(faultOption.left(eq), faultOption.mid(eq + 1), error)) return false;
  }

  server_ = std::make_unique<httplib::SSLServer>(certs_.serverCert.toLocal8Bit().constData(),
                                                 certs_.serverKey.toLocal8Bit().constData());
  // The library's constructor returns no error; a certificate or key that did not load shows up
  // only in this test.
  if (!server_->is_valid()) {
    *error = QStringLiteral("cannot load the server certificate from %1").arg(folder);
    return false;
  }
  // Handlers are registered before the listener thread exists, so no request can meet a
  // half-filled table.
  route();
  // Without SO_REUSEPORT (the library sets it): a port another server holds
  // is refused, never shared.
  server_->set_socket_options([](socket_t sock) {
    // SO_REUSEADDR allows a quick restart while old connections on the port are still in
    // TIME_WAIT.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
  });
  // Idle keep-alive connections must not hold a stop back for long.
  server_->set_keep_alive_timeout(1);
  const std::string host = options_.bindHost.toStdString();
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(host);
  } else {
    // A failed bind becomes -1, as bind_to_any_port reports it, so one test below serves both
    // branches.
    port_ = server_->bind_to_port(host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    *error = QStringLiteral("cannot listen on %1:%2 (is another server using the port?)")
                 .arg(options_.bindHost)
                 .arg(options_.port);
    port_ = 0;
    return false;
  }
  {
    std::lock_guard lock(stopMutex_);
    // Cleared for a start after a Stop; left set, it would make delay faults end at once.
    stopping_ = false;
  }
  // Reset before the thread starts, or it could overwrite the thread's own report of an early end.
  listenEnded_ = false;
  thread_ = std::thread([this] {
    // Blocks until the server is stopped or fails.
    server_->listen_after_bind();
    listenEnded_ = true;
  });
  // The socket already listens; wait for the accept loop so Stop() can end it.
  while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
  if (listenEnded_) {
    // Joined at once, because a later Start assigns to thread_ and that is fatal while it is
    // joinable.
    thread_.join();
    *error = QStringLiteral("the listener on port %1 stopped at once").arg(port_);
    return false;
  }
  return true;
}

// Harmless without a running server and when repeated, since each step tests what exists. The flag
// comes first: the listener returns only after its workers finish, and one of them may be sitting
// in a delay fault.
void DevServer::Stop() {
  {
    // Changing the flag under the lock keeps a worker from testing it, missing the notification
    // and then sleeping on.
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  // Only after the join, as the listener thread uses the object until it returns.
  server_.reset();
}

// Shared by the start options and the fault control. The action must be spelled as handleApi looks
// it up, without the final "/". A new fault replaces the old one together with its remaining
// count.
bool DevServer::SetFault(const QString& action, const QString& kind, QString* error) {
  DevFault fault;
  if (!DevFault::Parse(kind, &fault, error)) return false;
  std::lock_guard lock(mutex_);
  if (fault.kind == DevFault::Kind::None)
    faults_.erase(action);
  else
    faults_[action] = fault;
  return true;
}

void DevServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Returns a copy, so the caller can read it while new requests arrive.
std::vector<DevRecordedRequest> DevServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void DevServer::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  // The byte total has to follow the list, or trimming in handleApi would work from a stale sum.
  recordedBytes_ = 0;
}

void DevServer::route() {
  // Read through a content reader: the plain handler refuses form bodies
  // over 8 KB, and error logs are larger.
  server_->Post(R"(/api/(.+))", [this](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& read) {
    std::string body;
    bool tooLarge = false;
    // Returning false stops the read, so at most one chunk beyond the limit is held.
    read([&](const char* data, size_t size) {
      body.append(data, size);
      tooLarge = body.size() > kMaxBody;
      return !tooLarge;
    });
    if (tooLarge) {
      // Answered before handleApi, so an oversized body is neither recorded nor counted against a
      // fault.
      res.status = 413;
      return;
    }
    handleApi(req, body, res);
  });
  auto control = [this](const httplib::Request& req, httplib::Response& res) { handleControl(req, res); };
  server_->Post(R"(/__dev/(.+))", control);
  server_->Get(R"(/__dev/(.+))", control);
}

// Answers with the fault in force for action; false when there is none (or
// it was a delay, after which the action is served normally).
DevFault::Kind DevServer::faultKind(const QString& action) const {
  // Only looks: the count of a limited fault stays as it is.
  std::lock_guard lock(mutex_);
  const auto it = faults_.find(action);
  return it == faults_.end() ? DevFault::Kind::None : it->second.kind;
}

// Called once the action has run. With "lost*2" two answers vanish and the third goes out; times 0
// is never counted down and lasts until removed.
bool DevServer::takeLostFault(const QString& action) {
  std::lock_guard lock(mutex_);
  const auto it = faults_.find(action);
  if (it == faults_.end() || it->second.kind != DevFault::Kind::Lost) return false;
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return true;
}

// True means res is complete and the action must not run. False lets handleApi go on, also after a
// delay or for a lost fault.
bool DevServer::applyFault(const QString& action, httplib::Response& res) {
  DevFault fault;
  {
    std::lock_guard lock(mutex_);
    const auto it = faults_.find(action);
    if (it == faults_.end()) return false;
    // Copied because the entry may be erased below and the switch runs without mutex_; a long
    // delay would otherwise block every other request.
    fault = it->second;
    // A counted fault is used up by this request (a lost answer once it is lost).
    if (fault.kind != DevFault::Kind::Lost && fault.times > 0 && --it->second.times == 0) faults_.erase(it);
  }
  switch (fault.kind) {
    case DevFault::Kind::None:
    case DevFault::Kind::Lost:  // handled after the action ran
      return false;
    case DevFault::Kind::Delay: {
      std::unique_lock lock(stopMutex_);
      // Waits the given milliseconds, or less when Stop sets the flag.
      stopCv_.wait_for(lock, std::chrono::milliseconds(fault.value), [this] { return stopping_; });
      return false;
    }
    case DevFault::Kind::Http:
      res.status = fault.value;
      // Redirects point at a control path that counts its hits, which shows whether a client
      // followed them.
      if (fault.value >= 300 && fault.value < 400) res.set_header("Location", "/__dev/redirected");
      res.set_content("<html><body>injected error</body></html>", "text/html");
      return true;
    case DevFault::Kind::Html:
      // A page with status 200 passes a check of the HTTP status alone; the client has to notice
      // that it is not JSON.
      res.status = 200;
      res.set_content(
          "<!DOCTYPE html><html><head><title>Maintenance</title></head><body><h1>Maintenance</h1>"
          "</body></html>",
          "text/html; charset=utf-8");
      return true;
    case DevFault::Kind::Drop:
      // Headers go out, then the connection closes before the promised body.
      res.set_content_provider(
          64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
      return true;
    case DevFault::Kind::Status: {
      // The failure lies only in the JSON: "status:312" sends status false with status_cd 312 and
      // leaves the HTTP status alone.
      const QJsonObject envelope{
          {"status", false}, {"status_cd", fault.value}, {"data", QJsonObject()}, {"error", QJsonArray()}};
      res.set_content(QJsonDocument(envelope).toJson(QJsonDocument::Compact).toStdString(),
                      "application/json");
      return true;
    }
  }
  return false;
}

// Gives one line per request, oldest first, as "action name=value&name=value". An empty list
// selects all actions.
QString DevServer::RequestLines(const QStringList& actions) const {
  static const QStringList secret{QStringLiteral("session_id"), QStringLiteral("change_password")};
  QStringList lines;
  std::lock_guard lock(mutex_);
  for (const DevRecordedRequest& r : requests_) {
    if (!actions.isEmpty() && !actions.contains(r.action)) continue;
    QStringList fields;
    // Fields named in secret are left out altogether; a field without a value is printed as
    // "name=".
    for (const FormField& f : ApiForm::Parse(r.body))
      if (!secret.contains(f.name)) fields << f.name + QLatin1Char('=') + f.value.value_or(QString());
    lines << r.action + QLatin1Char(' ') + fields.join(QLatin1Char('&'));
  }
  return lines.join(QLatin1Char('\n'));
}

// The order of steps matters: the outage leaves no trace, the record includes requests that are
// later refused, and a fault strikes before the path, type and action are checked.
void DevServer::handleApi(const httplib::Request& req, const std::string& body, httplib::Response& res) {
  QString action = QString::fromStdString(req.matches[1]);
  // "/api/x/" is captured as "x/" and looked up as "x". refusal() still sees the slash, as it
  // tests the full path.
  if (action.endsWith(QLatin1Char('/'))) action.chop(1);
  if (outage_) {
    // As in a real outage, the front end answers for a service that is down.
    res.status = 503;
    res.set_content("<html><body>Service Unavailable</body></html>", "text/html");
    say(QStringLiteral("POST %1 -> 503 (outage)").arg(QString::fromStdString(req.path)));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({QString::fromStdString(req.path), action,
                         QByteArray::fromStdString(req.get_header_value("Content-Type")),
                         QByteArray::fromStdString(body)});
    recordedBytes_ += qsizetype(body.size());
    // Counts what must go, then erases it in one move. With 501 small requests drop becomes 1; the
    // newest is kept whatever its size.
    size_t drop = 0;
    while (requests_.size() - drop > 1 &&
           (requests_.size() - drop > kMaxRecordedRequests || recordedBytes_ > kMaxRecordedBytes))
      recordedBytes_ -= requests_[drop++].body.size();
    requests_.erase(requests_.begin(), requests_.begin() + std::ptrdiff_t(drop));
  }
  if (applyFault(action, res)) {
    say(QStringLiteral("POST %1 -> injected fault (HTTP %2)")
            .arg(QString::fromStdString(req.path))
            .arg(res.status));
    return;
  }
  if (const QString why = refusal(req.path, req.get_header_value("Content-Type")); !why.isEmpty()) {
    res.status = why.startsWith(QLatin1String("action path")) ? 404 : 415;
    res.set_content((why + QLatin1Char('\n')).toStdString(), "text/plain");
    say(QStringLiteral("POST %1 -> %2 (%3)").arg(QString::fromStdString(req.path)).arg(res.status).arg(why));
    return;
  }
  if (!DevService::IsAction(action)) {
    res.status = 404;
    res.set_content("unknown action", "text/plain");
    say(QStringLiteral("POST %1 -> 404").arg(QString::fromStdString(req.path)));
    return;
  }
  const FormArgs fields = ApiForm::Parse(QByteArray::fromStdString(body));
  // mutex_ is not held here, so controls and other requests go on while the action runs.
  const QJsonObject envelope = service_->Handle(action, fields);
  // Tested after Handle so that the change stays in the state, which lets a client's retry meet an
  // action already done.
  if (takeLostFault(action)) {
    // The action took effect; its answer never reaches the client.
    res.set_content_provider(
        64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
    say(QStringLiteral("POST %1 -> handled, answer lost (injected)").arg(QString::fromStdString(req.path)));
    return;
  }
  // A QJsonObject keeps its keys sorted and cannot carry an order of its own, hence the separate
  // writer that is given the action.
  res.set_content(DevAnswerOrder::Write(action, envelope).toStdString(), "application/json; charset=utf-8");
  say(QStringLiteral("POST %1 -> status_cd %2")
          .arg(QString::fromStdString(req.path))
          .arg(envelope.value("status_cd").toInt()));
}

void DevServer::handleControl(const httplib::Request& req, httplib::Response& res) {
  const QString what = QString::fromStdString(req.matches[1]);
  // A missing parameter reads as an empty string: numbers become 0, and switches tested against
  // "0" count as on.
  auto param = [&req](const char* name) { return QString::fromStdString(req.get_param_value(name)); };
  auto reply = [&res](bool ok, const QString& text) {
    res.status = ok ? 200 : 400;
    res.set_content((text + QLatin1Char('\n')).toStdString(), "text/plain; charset=utf-8");
  };
  if (what == QLatin1String("redirected")) {
    ++redirectHits_;
    reply(true, QStringLiteral("redirect target"));
  } else if (what == QLatin1String("fault")) {
    QString error;
    const bool ok = SetFault(param("action"), param("kind"), &error);
    reply(ok, ok ? QStringLiteral("fault set") : error);
  } else if (what == QLatin1String("version")) {
    service_->SetVersionStatus(param("status").toInt(), param("message"));
    reply(true, QStringLiteral("version status %1").arg(param("status").toInt()));
  } else if (what == QLatin1String("interval")) {
    service_->SetCheckInterval(param("seconds").toInt());
    reply(true, QStringLiteral("session check interval set"));
  } else if (what == QLatin1String("sms")) {
    const bool ok = service_->ConfirmSms(param("aid"), param("tel"));
    reply(ok,
          ok ? QStringLiteral("sms verified") : QStringLiteral("no sms verification pending for that aid"));
  } else if (what == QLatin1String("sms-inbox")) {
    // The simulated device asks for an SMS sent to one of its numbers.
    const QString text = service_->TakeSmsFor(param("tel").split(QLatin1Char(','), Qt::SkipEmptyParts));
    // 204 tells a polling device that nothing is waiting, which is not an error.
    if (text.isEmpty())
      res.status = 204;
    else
      res.set_content(text.toStdString(), "text/plain; charset=utf-8");
  } else if (what == QLatin1String("sms-sent")) {
    // The simulated device sent an SMS to the verification number (iOS).
    const bool ok = service_->ReceiveSms(param("from"), param("body"));
    reply(ok, ok ? QStringLiteral("sms received") : QStringLiteral("the sms matches no verification"));
  } else if (what == QLatin1String("call")) {
    // Without an aid the call is matched by the caller's number.
    const bool ok =
        param("aid").isEmpty() ? service_->ReceiveCall(param("from")) : service_->ConfirmCall(param("aid"));
    reply(ok,
          ok ? QStringLiteral("call verified") : QStringLiteral("no call verification pending for that aid"));
  } else if (what == QLatin1String("call-number")) {
    service_->SetCallNumber(param("number"));
    reply(true, QStringLiteral("call number set"));
  } else if (what == QLatin1String("sms-code")) {
    const QString code = service_->OneTimeCodeFor(param("tel"));
    reply(!code.isEmpty(), code.isEmpty() ? QStringLiteral("no code sent to that number") : code);
  } else if (what == QLatin1String("mail-code")) {
    const QString code = service_->MailCodeFor(param("tel"));
    reply(!code.isEmpty(), code.isEmpty() ? QStringLiteral("no passcode mail sent to that number") : code);
  } else if (what == QLatin1String("limit")) {
    service_->SetVerificationLimit(param("tel"), param("reached") != QLatin1String("0"));
    reply(true, QStringLiteral("verification limit set"));
  } else if (what == QLatin1String("session")) {
    const QString tel = param("tel");
    // The session is issued only when a number is given; the conditional skips the call otherwise.
    reply(!tel.isEmpty(), tel.isEmpty() ? QStringLiteral("tel wanted") : service_->IssueSession(tel, param("aid")));
  } else if (what == QLatin1String("sample")) {
    // Moves the sample to the current time. Earlier "S" reservations are removed first, so
    // repeating it adds no duplicates but drops changes made to them.
    service_->SeedSample(QDateTime::currentDateTime());
    reply(true, QStringLiteral("sample data seeded"));
  } else if (what == QLatin1String("image")) {
    // image?performance=ID&detail=ID&version=TEXT sets the completion-image
    // version of a performance date; image?broken=1 sends wrong digests.
    if (!param("broken").isEmpty()) {
      // broken wins: performance, detail and version are ignored when it is present.
      service_->SetCompletionImageDigestBroken(param("broken") != QLatin1String("0"));
      reply(true, QStringLiteral("image digest %1").arg(param("broken") != QLatin1String("0") ? "broken" : "correct"));
    } else {
      const int n = service_->SetCompletionImageVersion(param("performance").toInt(), param("detail").toInt(),
                                                        param("version"));
      // Answers 400 when no ticket matched.
      reply(n > 0, QStringLiteral("image version set on %1 tickets").arg(n));
    }
  } else if (what == QLatin1String("outage")) {
    // outage?on=1 takes the service down for every API request; on=0 brings it back.
    const bool on = param("on") != QLatin1String("0");
    SetOutage(on);
    reply(true, on ? QStringLiteral("outage on") : QStringLiteral("outage off"));
  } else if (what == QLatin1String("requests")) {
    // requests?action=A,B: the requests of those actions received so far.
    res.set_content(RequestLines(param("action").split(QLatin1Char(','), Qt::SkipEmptyParts)).toStdString(),
                    "text/plain; charset=utf-8");
  } else if (what == QLatin1String("state")) {
    res.set_content(QJsonDocument(service_->Snapshot()).toJson().toStdString(),
                    "application/json; charset=utf-8");
  } else {
    // This list is kept by hand, so a new branch above needs its name added here.
    reply(false,
          QStringLiteral(
              "controls: fault, version, interval, sms, sms-inbox, sms-sent, call, call-number, sms-code, "
              "mail-code, limit, session, sample, image, outage, requests, state"));
  }
}
