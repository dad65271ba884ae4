// The development server refuses what the real service refuses, answers in
// the key order of the answer records, writes its state only after a change
// (readable by its user only), keeps what it holds bounded, and behaves as a
// server program should with its port and its stop signal.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <httplib.h>
#include <rapidjson/document.h>

#include <sys/stat.h>

#include "devserver/DevServer.h"
#include "net/APIRecords.h"

namespace {

// The form type the cases below expect to be accepted; Post takes it as its default so that only
// the cases about the type itself name another.
constexpr const char* kForm = "application/x-www-form-urlencoded";

// Runs a real server over TLS for each test. Members are destroyed in reverse order, so client_
// goes before server_, and dir_ goes last: the directory of the state file outlives the server
// that writes into it.
class DevServerStrictness : public ::testing::Test {
 protected:
  void SetUp() override {
    DevServerOptions options;
    options.stateFile = dir_.filePath(QStringLiteral("state.json"));
    options.sample = true;
    options.console = [](const QString&) {};
    server_ = std::make_unique<DevServer>(options);
    QString error;
    ASSERT_TRUE(server_->Start(&error)) << error.toStdString();
    // The session is issued straight from the service, so no test here has to go through
    // verification first, and nothing is sent over HTTPS for it.
    session_ = server_->Service().IssueSession(QString::fromLatin1(DevService::DemoTel)).toStdString();
    client_ = std::make_unique<httplib::SSLClient>("127.0.0.1", server_->Port());
    // The client trusts the CA the server itself names, so verification can stay on. If the chain
    // did not match, the requests would fail and Post would give {0, 0}.
    client_->set_ca_cert_path(server_->Certs().caCert.toLocal8Bit().constData());
    client_->enable_server_certificate_verification(true);
  }

  // The server's answer: HTTP status and, for a JSON answer, its status_cd.
  std::pair<int, int> Post(const std::string& path, const std::string& body, const char* type = kForm) {
    const auto res = client_->Post(path.c_str(), body, type);
    // No response at all, such as a failed connection or a lost answer, becomes {0, 0}. No HTTP
    // status is 0, so a test can tell this from a refusal.
    if (!res) return {0, 0};
    // A body that is not JSON parses to a null document, whose object is empty; the lookup then
    // yields the -1 that the cases use for "no JSON answer".
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
    return {res->status, answer.value("status_cd").toInt(-1)};
  }
  // Gives the raw text of the answer, since a parsed QJsonObject would no longer show the order of
  // the keys. Without a response the text is empty.
  std::string Body(const std::string& path, const std::string& body) {
    const auto res = client_->Post(path.c_str(), body, kForm);
    return res ? res->body : std::string();
  }

  QTemporaryDir dir_;
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<httplib::SSLClient> client_;
  std::string session_;
};

}  // namespace

TEST_F(DevServerStrictness, RefusesWhatTheRealServiceRefuses) {
  // Refusals come at two levels. A wrong path or content type fails as HTTP 404 or 415 without a
  // JSON answer; a request that reaches its action but has bad fields gets HTTP 200 with the
  // refusal in status_cd.
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    const char* type;
    int httpStatus;
    int statusCd;  // -1: no JSON answer
  };
  // The bodies below are form-encoded by hand: + is a space and %3A a colon. So
  // 2026-12-24+10%3A00%3A00 reads 2026-12-24 10:00:00, while 10%3A00%3A028 reads 10:00:028, whose
  // seconds have three digits.
  const std::string s = "session_id=" + session_;
  // S1001 is a sample reservation of the demo holder; its own seat is S1001001.
  const Case cases[] = {
      {"action path without the final slash", "/api/news", s, kForm, 404, -1},
      {"body that is not a form", "/api/news/", s, "application/json", 415, -1},
      {"body without a type", "/api/news/", s, "", 415, -1},
      {"bare reservation number where a seat is meant",
       "/api/ticket/completion/",
       s + "&invitation_reservation_no=S1001&completion_time=2026-12-24+10%3A00%3A00&accident_mode=0", kForm,
       200, 313},
      {"unreadable completion time",
       "/api/ticket/completion/",
       s + "&invitation_reservation_no=S1001001&completion_time=2026-12-24+10%3A00%3A028&accident_mode=0",
       kForm, 200, 500},
      {"empty completion time",
       "/api/ticket/completion/", s + "&invitation_reservation_no=S1001001&completion_time=&accident_mode=0",
       kForm, 200, 500},
      {"bare reservation number for a handover",
       "/api/ticket/fellow/save/", s + "&invitation_reservation_no=S1001&name1=A&tel=08011112222", kForm, 200,
       313},
      // What the same requests look like when they are right.
      {"a form to the path with its slash", "/api/news/", s, kForm, 200, 200},
      {"a form with its charset", "/api/news/", s, "application/x-www-form-urlencoded; charset=UTF-8", 200,
       200},
  };
  // The cases share one server and run in order. EXPECT lets the later ones run after a failure,
  // and the trace names the case that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Post(c.path, c.body, c.type), std::make_pair(c.httpStatus, c.statusCd));
  }
  // Nothing refused was entered: the seat is still open.
  const std::string used = Body("/api/ticket/list/used/", s);
  EXPECT_EQ(used.find("S1001001"), std::string::npos);
}

TEST_F(DevServerStrictness, AnswersKeepTheKeyOrderOfTheAnswerRecords) {
  const std::string body = Body("/api/ticket/list/unused/", "session_id=" + session_ + "&external_app_cd=");
  // rapidjson keeps the members in the order of the text. QJsonObject sorts its keys by name, so
  // it would hide the very thing tested here.
  rapidjson::Document doc;
  doc.Parse(body.c_str());
  ASSERT_TRUE(doc.IsObject());
  auto keysOf = [](const rapidjson::Value& o) {
    std::vector<std::string> keys;
    for (auto m = o.MemberBegin(); m != o.MemberEnd(); ++m) keys.emplace_back(m->name.GetString());
    return keys;
  };
  // Every key a record names comes in the record's order.
  auto inRecordOrder = [](const std::vector<std::string>& keys, const auto& table) {
    // Walks the keys and demands that their positions in the record never go down; keys may be
    // missing. With a record a, b, c the keys a, c give positions 0, 2 and pass, while c, a give
    // 2, 0 and fail.
    std::vector<std::string> order;
    for (const auto& f : table.fields()) order.emplace_back(f.key);
    size_t last = 0;
    for (const std::string& k : keys) {
      const auto at = std::find(order.begin(), order.end(), k);
      // A key the record does not name has no position to compare, so it neither fails the check
      // nor moves last.
      if (at == order.end()) continue;
      const size_t pos = size_t(at - order.begin());
      if (pos < last) return false;
      last = pos;
    }
    return true;
  };
  // The envelope is compared exactly, so all four keys must be there, with no others between them.
  EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"status", "status_cd", "data", "error"}));
  EXPECT_TRUE(inRecordOrder(keysOf(doc["data"]), Wire::ResponseData::JsonFields()));
  const auto& tickets = doc["data"]["ticket"];
  // An empty ticket list would let the loop below pass without checking a single ticket.
  ASSERT_TRUE(tickets.IsArray() && tickets.Size() > 0);
  for (const auto& t : tickets.GetArray()) {
    const auto keys = keysOf(t);
    EXPECT_TRUE(inRecordOrder(keys, Wire::ResponseTicket::JsonFields())) << t["reservation_no"].GetString();
    // Not merely sorted: the record starts with performance_status, not artist_name.
    EXPECT_EQ(keys.front(), "performance_status");
    // Only the first invitation is looked at, and the size is tested first because indexing an
    // empty array is not allowed.
    if (t.HasMember("invitation") && t["invitation"].Size() > 0) {
      EXPECT_TRUE(inRecordOrder(keysOf(t["invitation"][0]), Wire::ResponseInvitation::JsonFields()));
    }
  }
}

TEST_F(DevServerStrictness, TheStateIsWrittenOnlyAfterAChangeAndOnlyForItsUser) {
  const QString state = dir_.filePath(QStringLiteral("state.json"));
  const std::string s = "session_id=" + session_;
  Post("/api/news/", s);  // settles whatever the start left to write
  const int before = server_->Service().StateWrites();
  // Fifteen requests that change nothing must leave the count where it was, whether they need a
  // session or not.
  for (int i = 0; i < 5; ++i) {
    Post("/api/version/", "device=android&version=0.1.0");
    Post("/api/news/", s);
    Post("/api/ticket/list/unused/", s + "&external_app_cd=");
  }
  EXPECT_EQ(server_->Service().StateWrites(), before);
  // A new installation id is part of the kept state, so this one request must cause exactly one
  // write.
  Post("/api/makeAid/", "device=android&os_version=14&app_version=0.1.0");
  EXPECT_EQ(server_->Service().StateWrites(), before + 1);
  // The keyword struct is needed because a function named stat hides the type of the same name.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(state).constData(), &st), 0);
  // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DevServiceBounds, ErrorLogsAndUnusedAidsAreKeptWithinLimits) {
  DevService service({}, [](const QString&) {});  // in memory: nothing to write
  const QString session = service.IssueSession(QString::fromLatin1(DevService::DemoTel));
  // Error logs of 300,000 characters: each is cut, and together they stay within their limit.
  const QString big(300000, QLatin1Char('x'));
  // Twelve logs of 300,000 characters make 3,600,000, well above the 2,097,152 allowed below, so
  // the limit holds only if the service cuts or drops something.
  for (int i = 0; i < 12; ++i)
    service.Handle("errorLog", {{"aid", QStringLiteral("A")},
                                {"session_id", session},
                                {"tel", QStringLiteral("0")},
                                {"error_log", big}});
  // Installation ids that never sign up.
  for (int i = 0; i < 600; ++i)
    service.Handle("makeAid", {{"device", QStringLiteral("android")},
                               {"os_version", QStringLiteral("14")},
                               {"app_version", QStringLiteral("0.1.0")}});
  const QJsonObject snapshot = service.Snapshot();
  qsizetype logChars = 0;
  const QJsonArray logs = snapshot.value("logs").toArray();
  for (const auto& v : logs) logChars += v.toObject().value("error_log").toString().size();
  EXPECT_LE(logChars, 2 * 1024 * 1024);
  // Without any log the sum above would be 0 and pass for nothing, and last() needs an element.
  ASSERT_FALSE(logs.isEmpty());
  EXPECT_LT(logs.last().toObject().value("error_log").toString().size(), big.size());
  // 600 ids were made and at most 500 may remain. The check for more than 0 catches a service that
  // forgets them all, or a snapshot without the key.
  EXPECT_LE(snapshot.value("aids").toObject().size(), 500);
  EXPECT_GT(snapshot.value("aids").toObject().size(), 0);
}

TEST(DevServiceBounds, SessionsExpireAndUnusedAidsAreForgotten) {
  QTemporaryDir dir;
  const QString state = dir.filePath(QStringLiteral("state.json"));
  // One hour old and written in the service's own time format, so this session must still count as
  // valid on whatever day the test runs.
  const QString recent = DevService::ServerPattern(QDateTime::currentDateTime().addSecs(-3600));
  QFile file(state);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(QJsonObject{
                               {"sessions", QJsonObject{{"old", QJsonObject{{"tel", "09012345678"},
                                                                           {"issued", "2020-01-01 00:00:00"}}},
                                                        {"new", QJsonObject{{"tel", "09012345678"},
                                                                           {"issued", recent}}}}},
                               {"aids", QJsonObject{{"Aold", QJsonObject{{"verified", false},
                                                                        {"made", "2020-01-01 00:00:00"}}},
                                                    {"Asigned", QJsonObject{{"verified", true},
                                                                           {"made", "2020-01-01 00:00:00"}}}}},
                           })
                 .toJson());
  // Closing flushes the text to disk; Load opens the file by its path and would otherwise find it
  // short or empty.
  file.close();
  DevService service(state, [](const QString&) {});
  QString error;
  ASSERT_TRUE(service.Load(&error)) << error.toStdString();
  auto news = [&](const char* sid) {
    return service.Handle("news", {{"session_id", QString::fromLatin1(sid)}}).value("status_cd").toInt();
  };
  // Both sessions belong to the same number and differ only in their issue time, so the 311 here
  // comes from age alone.
  EXPECT_EQ(news("old"), 311);
  EXPECT_EQ(news("new"), 200);
  const QJsonObject aids = service.Snapshot().value("aids").toObject();
  // Aold and Asigned were made at the same moment. Only the unverified one goes, which shows that
  // age by itself does not remove an id that has signed up.
  EXPECT_FALSE(aids.contains("Aold"));
  EXPECT_TRUE(aids.contains("Asigned"));
}

TEST_F(DevServerStrictness, TheRecordOfRequestsKeepsTheNewest) {
  for (int i = 0; i < 520; ++i) Post("/api/version/", "device=android&version=0." + std::to_string(i));
  const auto requests = server_->Requests();
  // 520 requests with the versions 0.0 to 0.519 were sent, so at least 20 had to be dropped; the
  // last element must be the one sent last.
  EXPECT_EQ(requests.size(), 500u);
  EXPECT_EQ(requests.back().body, QByteArray("device=android&version=0.519"));
}

TEST_F(DevServerStrictness, ACountedFaultHitsThatManyRequestsThenTheActionIsServed) {
  // The fault text is kind, value and count: http:503*2 answers two requests with 503, and the
  // third is served again.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("version"), QStringLiteral("http:503*2")));
  const std::string body = "device=android&version=1.0";
  EXPECT_EQ(Post("/api/version/", body).first, 503);
  EXPECT_EQ(Post("/api/version/", body).first, 503);
  EXPECT_EQ(Post("/api/version/", body), std::make_pair(200, 200));
  // A lost answer is used up only when it is lost.
  ASSERT_TRUE(server_->SetFault(QStringLiteral("version"), QStringLiteral("lost*1")));
  EXPECT_EQ(Post("/api/version/", body).first, 0);
  EXPECT_EQ(Post("/api/version/", body), std::make_pair(200, 200));
}

TEST(DevServerProgram, RefusesAPortInUseAndStopsOnTerm) {
  QTemporaryDir dir;
  // Both processes get the same state path, and the second is given the port the first one
  // printed, so the clash is over a port surely in use.
  auto start = [&](const QString& port, QProcess& p) {
    p.start(QStringLiteral(TESSERA_BINARY_DIR "/devserver/tessera-devserver"),
            {"--port", port, "--state", dir.filePath("state.json")});
    return p.waitForStarted(10000);
  };
  QProcess first;
  ASSERT_TRUE(start("0", first));
  // Output may arrive in pieces, so it is collected until the line shows up. The loop also ends
  // when nothing new comes for 20 seconds or the process exits, and the match below then fails.
  QByteArray out;
  while (!out.contains("listening on") && first.waitForReadyRead(20000)) out += first.readAllStandardOutput();
  const auto m = QRegularExpression(QStringLiteral("listening on https://127\\.0\\.0\\.1:(\\d+)"))
                     .match(QString::fromUtf8(out));
  ASSERT_TRUE(m.hasMatch()) << out.toStdString();

  QProcess second;
  ASSERT_TRUE(start(m.captured(1), second));
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_NE(second.exitCode(), 0);
  EXPECT_FALSE(second.readAllStandardOutput().contains("listening"));
  EXPECT_TRUE(second.readAllStandardError().contains("cannot listen")) << "";

  // A client holding a keep-alive connection does not keep the server from stopping.
  httplib::SSLClient client("127.0.0.1", m.captured(1).toInt());
  client.enable_server_certificate_verification(false);
  client.set_keep_alive(true);
  // The client connects only when it sends, so this request is what opens the connection that then
  // stays open while the server is told to stop.
  ASSERT_TRUE(client.Post("/api/version/", "device=android&version=0.1.0", kForm));
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(20000));
  // On Unix terminate() sends SIGTERM. A process killed by the signal would be reported as
  // CrashExit, so a normal exit with code 0 shows that the server handled it and ended by itself.
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
}
