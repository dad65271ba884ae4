// The client against the development server over loopback HTTPS: what a
// caller receives for every kind of failure, the version gate, time-outs and
// requests in flight together.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

#include "NetTestSupport.h"
#include "core/LanguageContoller.h"
#include "support/ManualClock.h"

using nettest::DevServerTest;
using nettest::RunUntil;

namespace {

// Sends operations through the API client to a development server and compares three things: the
// status the callback gets, the requests the server saw, and what the fixture collected in logs,
// dialogs and server times. Most tests start the status at -1, send, and let RunUntil pump events
// until it changes; where a second callback would be a bug, Drain gives it the chance to appear.
// Gated operations are preceded by a "version" request, so request lists usually begin with it.
// The collected state lasts for a whole test, so loops clear what they check again.
struct FaultCase {
  const char* name;
  const char* fault;  // injected on "news"
  int expectedStatus;
};

// The case prints as its name, so test names are the same in every run.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class ApiFaultTest : public DevServerTest, public ::testing::WithParamInterface<FaultCase> {};

// The fault is set on "news" alone, so the version request ahead of it succeeds and the status can
// only come from the news answer.
TEST_P(ApiFaultTest, NewsAnswerReachesCallbackOnceWithStatus) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(server_->SetFault(QStringLiteral("news"), QString::fromLatin1(c.fault)));
  const QString session = DemoSession();
  int calls = 0;
  int status = -1;
  api_->News(session, [&](const API::Response& r) {
    ++calls;
    status = r.status_cd;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  nettest::Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(status, c.expectedStatus);
  // The exact list also rules out a retry: a second attempt after a failure would show up as
  // another "news".
  EXPECT_EQ(RequestedActions(), (QStringList{"version", "news"}));
  // A redirect is a failure, never followed: the session id goes nowhere else.
  EXPECT_EQ(server_->RedirectTargetHits(), 0);
}

// Three kinds of outcome are kept apart. Without a usable HTTP answer the caller gets 501, whether
// the cause was an error code, a redirect or a dropped connection. A 200 whose body is not the
// expected format gives 1. A status inside a proper answer is passed on as it is, so 357 stays
// 357.
INSTANTIATE_TEST_SUITE_P(
    FailureTable, ApiFaultTest,
    ::testing::Values(FaultCase{"Http503", "http:503", 501}, FaultCase{"Http404", "http:404", 501},
                      FaultCase{"Redirect302", "http:302", 501}, FaultCase{"Redirect307", "http:307", 501},
                      FaultCase{"HtmlWith200", "html", 1}, FaultCase{"DroppedConnection", "drop", 501},
                      FaultCase{"ServerStatusAsSent", "status:357", 357}, FaultCase{"NoFault", "none", 200}),
    [](const auto& info) { return std::string(info.param.name); });

using ApiEndToEndTest = DevServerTest;

TEST_F(ApiEndToEndTest, HtmlAnswerIsLoggedWithUrlAndBody) {
  ASSERT_TRUE(server_->SetFault(QStringLiteral("news"), QStringLiteral("html")));
  int status = -1;
  api_->News(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 1);
  // The URL is checked in full, base included, so the log line shows which server and which
  // operation gave the unreadable answer.
  EXPECT_TRUE(AnyLogContains(QStringLiteral("api ") + api_->BASEURL() + QStringLiteral("news/")));
  EXPECT_TRUE(AnyLogContains(QStringLiteral("API response <!DOCTYPE html>")));
}

TEST_F(ApiEndToEndTest, TransportFailureLogsApiErrorWarning) {
  ASSERT_TRUE(server_->SetFault(QStringLiteral("news"), QStringLiteral("http:503")));
  int status = -1;
  api_->News(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  bool warned = false;
  // Level and prefix have to match on the same entry; a warning with other text, or the right text
  // at another level, is not enough.
  for (const auto& l : logs_)
    warned = warned || (l.level == API::LogLevel::Warning && l.text.startsWith("API Error: "));
  EXPECT_TRUE(warned);
}

// The version gate fails open: with the version answer dropped, the operation is still sent and
// its own result decides the status, 200 in the first row and 501 in the second.
TEST_F(ApiEndToEndTest, UnreachableVersionCheckStillSendsTheOperation) {
  struct Row {
    const char* newsFault;
    int expected;
  };
  for (const Row row : {Row{"none", 200}, Row{"http:503", 501}}) {
    // Without this the second row would also list the first row's requests.
    server_->ClearRequests();
    ASSERT_TRUE(server_->SetFault(QStringLiteral("version"), QStringLiteral("drop")));
    ASSERT_TRUE(server_->SetFault(QStringLiteral("news"), QString::fromLatin1(row.newsFault)));
    int status = -1;
    api_->News(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, row.expected) << row.newsFault;
    EXPECT_EQ(RequestedActions(), (QStringList{"version", "news"}));
  }
  EXPECT_TRUE(serverTimes_.isEmpty()) << "no version answer, no server time";
}

// For a blocking version status the operation is never sent and its callback never runs. The
// caller thus gets no chance to hide its loading display, which is why the client's own hide call
// has to come exactly once.
TEST_F(ApiEndToEndTest, VersionStatusTwoOrFourBlocksWithoutCallback) {
  for (const int versionStatus : {2, 4}) {
    server_->ClearRequests();
    versionDialogs_.clear();
    hideLoadingCalls_ = 0;
    server_->Service().SetVersionStatus(versionStatus, QStringLiteral("アップデートしてください"));
    int calls = 0;
    api_->News(DemoSession(), [&](const API::Response&) { ++calls; });
    // Waits for the dialog, since no callback is due that could end the wait.
    ASSERT_TRUE(RunUntil([&] { return !versionDialogs_.empty(); }));
    nettest::Drain();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hideLoadingCalls_, 1);
    ASSERT_EQ(versionDialogs_.size(), 1u);
    EXPECT_EQ(versionDialogs_[0].status, versionStatus);
    EXPECT_EQ(versionDialogs_[0].message, QStringLiteral("アップデートしてください"));
    EXPECT_EQ(versionDialogs_[0].title, LanguageContoller::Get(QStringLiteral("TitleInfoDialog")));
    EXPECT_EQ(RequestedActions(), QStringList{"version"});
    EXPECT_EQ(serverTimes_.size(), 1) << "a blocking answer still sets the server clock";
    serverTimes_.clear();
  }
}

// The values lie on both sides of 2 and 4, so a gate written as a range, such as "2 or more",
// would fail here at 3 or 5.
TEST_F(ApiEndToEndTest, OtherVersionStatusesLetTheOperationPass) {
  for (const int versionStatus : {0, 1, 3, 5}) {
    server_->Service().SetVersionStatus(versionStatus, {});
    int status = -1;
    api_->News(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, 200) << versionStatus;
  }
  EXPECT_TRUE(versionDialogs_.empty());
  EXPECT_EQ(hideLoadingCalls_, 0);
}

// A null QString means that there is no session. The version check still goes out first; then the
// client refuses the operation itself with status 1, so "ticket/list/used" never reaches the
// server.
TEST_F(ApiEndToEndTest, AbsentSessionIdFailsWithOneAndOnlyVersionIsSent) {
  int status = -1;
  int calls = 0;
  api_->UsedTicketList(QString(), [&](const API::Response& r) {
    ++calls;
    status = r.status_cd;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  nettest::Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(RequestedActions(), QStringList{"version"});
}

// Unlike a null string, an empty one counts as a value: it is sent, and the 311 is the server's
// answer rather than the client's.
TEST_F(ApiEndToEndTest, EmptySessionIdIsSentAndTheServerRefusesIt) {
  int status = -1;
  api_->UsedTicketList(QStringLiteral(""), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 311);
  EXPECT_EQ(RequestedActions(), (QStringList{"version", "ticket/list/used"}));
}

// Neither call waits for the version gate. AppVersion is itself the version request, so a gate in
// front of it would show as two entries instead of one.
TEST_F(ApiEndToEndTest, UngatedOperationsSendNoVersionRequest) {
  const QString session = DemoSession();
  int checkStatus = -1;
  int interval = -1;
  api_->CheckToken(QStringLiteral("A1"), session, [&](const API::ResponseCheckToken& r) {
    checkStatus = r.status_cd;
    interval = r.data.interval;
  });
  ASSERT_TRUE(RunUntil([&] { return checkStatus != -1; }));
  EXPECT_EQ(checkStatus, 200);
  EXPECT_GT(interval, 0);
  EXPECT_EQ(RequestedActions(), QStringList{"user/checkToken"});

  server_->ClearRequests();
  int versionStatus = -1;
  api_->AppVersion(QStringLiteral("android"), QStringLiteral("0.1.0"),
                   [&](const API::Response& r) { versionStatus = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return versionStatus != -1; }));
  EXPECT_EQ(versionStatus, 200);
  EXPECT_EQ(RequestedActions(), QStringList{"version"});
}

// Start-up holds the requests until its first frame is out: none leaves
// before the release, each counts as in flight, and each is answered once.
TEST_F(ApiEndToEndTest, HeldRequestsLeaveOnlyOnRelease) {
  const QString session = DemoSession();
  server_->ClearRequests();
  std::vector<QString> answered;
  api_->transport().Hold();
  api_->CheckToken(QStringLiteral("A1"), session, [&](const API::ResponseCheckToken& r) {
    answered.push_back(QStringLiteral("check %1").arg(r.status_cd));
  });
  api_->AppVersion(QStringLiteral("android"), QStringLiteral("0.1.0"),
                   [&](const API::Response& r) { answered.push_back(QStringLiteral("version %1").arg(r.status_cd)); });
  // Gives a request that ignored the hold time to leave; without it the empty lists below would
  // prove little.
  nettest::Drain();
  EXPECT_TRUE(RequestedActions().isEmpty());
  EXPECT_TRUE(answered.empty());
  // Held requests already count, so code that waits for inFlight() to reach zero does not take a
  // held start-up for an idle one.
  EXPECT_EQ(api_->transport().inFlight(), 2);

  api_->transport().Release();
  ASSERT_TRUE(RunUntil([&] { return answered.size() == 2; }));
  QStringList sent = RequestedActions();
  // The two requests are independent and may arrive in either order, so the list is sorted before
  // it is compared.
  sent.sort();
  EXPECT_EQ(sent, (QStringList{"user/checkToken", "version"}));
  EXPECT_EQ(api_->transport().inFlight(), 0);
  nettest::Drain();
  EXPECT_EQ(answered.size(), 2u);
}

// With no fields to send, the form body is still one pair with an empty name and an empty value,
// which encodes as a lone "=".
TEST_F(ApiEndToEndTest, ErrorMessagesRequestBodyIsExactlyEquals) {
  int status = -1;
  QList<API::ErrorMessage> texts;
  api_->ErrorMsgs([&](const API::Response& r) {
    status = r.status_cd;
    if (r.data.version) texts = r.data.version->error_msg;
  });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 200);
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Index 0 is the version request that the gate sent first.
  EXPECT_EQ(requests[1].path, QStringLiteral("/api/error_msg/"));
  EXPECT_EQ(requests[1].body, QByteArray("="));
  EXPECT_TRUE(requests[1].contentType.startsWith("application/x-www-form-urlencoded"));
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts[0].code, 312);
}

TEST_F(ApiEndToEndTest, ServerCertificateFromAnotherCaGives501) {
  QTemporaryDir otherDir;
  auto other = StartServer(otherDir.filePath(QStringLiteral("other/state.json")));
  ASSERT_TRUE(other);
  // Trusting server A's CA (plus the system's) while talking to server B.
  API::RunSettings settings;
  QString error;
  ASSERT_TRUE(API::RunSettingsFromOptions(other->BaseUrl(), server_->Certs().caCert, &settings, &error));
  // The mismatch has to fail in both trust modes: with the extra CA added to the system's, and
  // with that CA alone.
  for (const bool onlyThatCa : {false, true}) {
    settings.trust.onlyExtra = onlyThatCa;
    api_->configure(settings);
    int status = -1;
    // Any session text will do, because the TLS handshake fails before a request is sent. The
    // version request is stopped as well, so the other server's list stays empty.
    api_->News(QStringLiteral("s"), [&](const API::Response& r) { status = r.status_cd; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, 501);
    EXPECT_TRUE(other->Requests().empty()) << "nothing reaches an untrusted peer";
  }
  other->Stop();
}

TEST_F(ApiEndToEndTest, UnknownSessionGives311) {
  int status = -1;
  api_->TicketList(QStringLiteral("not-a-session"), QString(""),
                   [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 311);
}

// Two requests run side by side, one answered and one delayed far past the time-out. The answered
// one must not wait for the other, and the time-out must end only the delayed one.
TEST_F(ApiEndToEndTest, TimeOutAbortsTheWholeRequestAndOthersGoOn) {
  ManualClockScope clock;
  const QString session = DemoSession();
  ASSERT_TRUE(server_->SetFault(QStringLiteral("news"), QStringLiteral("delay:120000")));
  int newsStatus = -1;
  int usedStatus = -1;
  api_->News(session, [&](const API::Response& r) { newsStatus = r.status_cd; });
  api_->UsedTicketList(session, [&](const API::Response& r) { usedStatus = r.status_cd; });
  // Both are in flight; the one the server answers comes back first.
  ASSERT_TRUE(RunUntil([&] { return usedStatus != -1 && RequestedActions().contains("news"); }));
  EXPECT_EQ(usedStatus, 200);
  EXPECT_EQ(newsStatus, -1);

  // Manual time is now at 29,000 ms, under the limit. The next advance of 1,100 makes it 30,100,
  // just past 30,000, so the limit is pinned between the two.
  clock->advance(29000);
  nettest::Drain();
  EXPECT_EQ(newsStatus, -1) << "the time-out is 30 seconds";
  clock->advance(1100);
  ASSERT_TRUE(RunUntil([&] { return newsStatus != -1; }));
  EXPECT_EQ(newsStatus, 501);
}

TEST_F(ApiEndToEndTest, ShortenedTimeOutApplies) {
  ManualClockScope clock;
  // Set before the request is sent. Advancing by 2,100 then passes the 2,000 ms limit while
  // staying far below the usual 30 seconds.
  api_->transport().setTimeoutMs(2000);
  ASSERT_TRUE(server_->SetFault(QStringLiteral("news"), QStringLiteral("delay:120000")));
  int status = -1;
  api_->News(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
  // Time moves only once the server has seen "news"; before that the version request could be the
  // one to time out.
  ASSERT_TRUE(RunUntil([&] { return RequestedActions().contains("news"); }));
  clock->advance(2100);
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 501);
}

// Signs the demo flow up to a session: aid, SMS preparation, the holder's
// SMS (simulated), sign-up.
TEST_F(ApiEndToEndTest, CallbackThatThrowsRunsOnceAndSecretsAreMasked) {
  // The steps depend on each other: the aid is needed to prepare the SMS, the SMS has to be
  // confirmed for that aid, and only then can sign-up yield a session id.
  QString aid;
  api_->MakeAid(QStringLiteral("android"), QStringLiteral("Android 14"), QStringLiteral("0.1.0"),
                [&](const API::Response& r) { aid = r.data.aid; });
  ASSERT_TRUE(RunUntil([&] { return !aid.isEmpty(); }));
  QString authNum;
  api_->UserMakeSMSAuth(aid, [&](const API::Response& r) { authNum = r.data.auth_num; });
  ASSERT_TRUE(RunUntil([&] { return !authNum.isEmpty(); }));
  ASSERT_TRUE(server_->Service().ConfirmSms(aid, QStringLiteral("09055556666")));

  int calls = 0;
  QString session;
  api_->UserSignUp(aid, [&](const API::Response& r) {
    ++calls;
    session = r.data.session_id;
    // The exception text carries the session id on purpose. The client has to catch the exception
    // and log its message, yet with the id masked.
    throw std::runtime_error("screen gone while handling session " + r.data.session_id.toStdString());
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  nettest::Drain();
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(session.isEmpty());
  EXPECT_TRUE(AnyLogContains(QStringLiteral("API response ")));
  EXPECT_TRUE(AnyLogContains(QStringLiteral("screen gone while handling session")));
  // Checks every collected line, not just the one for the exception, since the sign-up answer that
  // was logged held the id too.
  for (const auto& l : logs_) EXPECT_FALSE(l.text.contains(session)) << l.text.toStdString();
}

// Enters two tickets of reservation S1001, then reads the used list back. Times go out with
// slashes, "2026/12/23 10:05:00", and come back with dashes, "2026-12-23 10:05:00".
TEST_F(ApiEndToEndTest, EntryMovesTicketToUsedListWithItsTime) {
  const QString session = DemoSession();
  int status = -1;
  api_->TicketCompletion(session, QStringLiteral("S1001001"), QStringLiteral("2026/12/23 10:05:00"),
                         QStringLiteral("0"), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  ASSERT_EQ(status, 200);
  // The reservation still has a companion ticket left with the buyer.
  status = -1;
  api_->TicketCompletion(session, QStringLiteral("S1001002"), QStringLiteral("2026/12/23 10:05:00"),
                         QStringLiteral("0"), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  ASSERT_EQ(status, 200);

  std::optional<Wire::TicketList> used;
  api_->UsedTicketList(session, [&](const API::Response& r) {
    status = r.status_cd;
    used = r.data.ticket;
  });
  ASSERT_TRUE(RunUntil([&] { return used.has_value(); }));
  bool found = false;
  for (const auto& t : *used) {
    // Other reservations may be in the list and are skipped. The found flag keeps the test from
    // passing when S1001 is missing and nothing was compared.
    if (t->reservation_no != QLatin1String("S1001")) continue;
    found = true;
    EXPECT_EQ(t->status, 2);
    EXPECT_EQ(t->completion_time, QStringLiteral("2026-12-23 10:05:00"));
  }
  EXPECT_TRUE(found);

  // Reset so that the wait below ends on this answer and not on the 200 left from the call before.
  // The entry time is a minute later, but the seat is already used, so the result is 312.
  status = -1;
  api_->TicketCompletion(session, QStringLiteral("S1001001"), QStringLiteral("2026/12/23 10:06:00"),
                         QStringLiteral("0"), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 312) << "a second entry of the same seat";
}

}  // namespace

namespace {

// The text is full of characters that have a meaning in a form body (&, =, +, %) besides Japanese
// and line breaks. One missed escape would split the field or alter its value.
TEST_F(ApiEndToEndTest, LargeErrorReportArrivesWhole) {
  QString report;
  for (int i = 0; i < 30; ++i)
    report += QStringLiteral("行 %1: 入場処理 & status=501 +%2%\n").arg(i).arg(i * 7);
  // Thirty lines repeated 20 times give 600 lines.
  report = report.repeated(20);  // well over the 8 KB a form body often may be
  int status = -1;
  api_->ErrorLog(QStringLiteral("A1"), QStringLiteral("s"), QStringLiteral("09012345678"), report,
                 [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 200);
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The raw body is parsed back into fields, so the comparison covers escaping and length
  // together. A stray & would also change the count of four.
  const FormArgs fields = ApiForm::Parse(requests[1].body);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[3].name, QStringLiteral("error_log"));
  EXPECT_EQ(fields[3].value.value_or(QString()), report);
}

}  // namespace

TEST_F(ApiEndToEndTest, AnAnswerOverTheSizeLimitIsAbortedAsNoAnswer) {
  struct Case {
    const char* name;
    qint64 limit;
    int status;
  };
  // The second row reads the current limit while the table is built, before the loop lowers it to
  // 200, so that row puts the build's own limit back.
  const Case cases[] = {
      {"limit below the answer", 200, 501},
      {"limit of the build", api_->transport().maxAnswerBytes(), 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The refusal logged in the first row would otherwise still be found in the second, where it
    // must be absent.
    logs_.clear();
    api_->transport().setMaxAnswerBytes(c.limit);
    int status = -1;
    api_->UsedTicketList(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(AnyLogContains(QStringLiteral("answer larger than 200 bytes refused")), c.status == 501);
  }
}
