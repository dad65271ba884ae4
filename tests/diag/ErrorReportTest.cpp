// The error report from capture to server: the last 30 lines, what a report
// may carry, the question, the sending and the keeping for later, and the
// rules that keep reports from looping.
#include <gtest/gtest.h>

#include <ostream>

#include "core/LanguageContoller.h"
#include "core/ScreenDebugLog.h"
#include "diag/LogCatch.h"
#include "net/NetTestSupport.h"
#include "notices/ScreenReport.h"
#include "support/QtWarnings.h"
#include "support/SampleServer.h"
#include "support/ShellHarness.h"

namespace {

// Each test runs a shell signed in at the sample server, feeds messages to LogCatch and watches
// two ends: the "errorLog" requests that reach the server and the ScreenReport dialogs among the
// popups. StartApp() has to come first, because report() and reports() go through shell_, which is
// null until then.
class ErrorReport : public sample::SampleServerTest {
 protected:
  ErrorReport() : SampleServerTest(/*quiet=*/true, /*pointApi=*/false) {}
  void TearDown() override {
    // The shell goes before the base class tears down its own part, so the app is gone by the time
    // the server side is taken apart.
    shell_.reset();
    SampleServerTest::TearDown();
  }

  void StartApp(bool permission, const QString& network = QStringLiteral("local")) {
    ShellHarness::Options o =
        sample::SignedInAt(*server_, [permission](AppInfo& info) { info.PermissionErrLog = permission; });
    o.withWindow = true;
    o.profile.network = network;
    shell_ = std::make_unique<ShellHarness>(o);
    // Requests made while the app starts are dropped, so the tests count from zero.
    server_->ClearRequests();
  }

  LogCatch& log() { return *LogCatch::instance(); }
  // Counts requests that arrived, whatever the answer was: a report refused with status 500 still
  // counts as one.
  int sent() const {
    int n = 0;
    for (const auto& r : server_->Requests()) n += r.action == QLatin1String("errorLog") ? 1 : 0;
    return n;
  }
  QString lastSentBody() const {
    QString body;
    // Later matches overwrite earlier ones, so the last report wins, and the result is empty if
    // there was none. '+' becomes a space before the percent decoding. The other way round, a real
    // plus sent as %2B would be turned into a space as well.
    for (const auto& r : server_->Requests())
      if (r.action == QLatin1String("errorLog")) body = QUrl::fromPercentEncoding(QByteArray(r.body).replace('+', ' '));
    return body;
  }
  ScreenReport* report() { return qobject_cast<ScreenReport*>(shell_->popups().VisiblePopup()); }
  int reports() {
    int n = 0;
    // Looks through all overlays, unlike report(), which sees just the visible popup, so a second
    // dialog hidden behind the first is counted too.
    for (QObject* o : shell_->popups().overlays()) n += qobject_cast<ScreenReport*>(o) ? 1 : 0;
    return n;
  }
  bool settled() {
    return nettest::RunUntil([&] { return !log().reportRunning(); }, 10000);
  }
  // Goes straight to LogCallback and not through Qt's log output. Error is one of the two kinds
  // that start a report, and the fixed trace stands in for a real one.
  void Error(const QString& text) { log().LogCallback(text, QStringLiteral("at Test.Frame()"), LogCatch::LogType::Error); }

  std::unique_ptr<ShellHarness> shell_;
};

}  // namespace

// What an error leads to, by the holder's standing choice and the network.
struct ReportCase {
  const char* name;
  bool permission;     // reports go without asking
  const char* network; // the device's network
  const char* fault;   // the server's fault for "errorLog" ("" none)
  // Read only when permission is false; the automatic cases leave it false.
  bool answerSend;     // asked: the holder's answer
  int sent;            // reports the server received
  bool kept;           // the report waits in ErrorLogOffline
  int shownMode;       // the report dialog shown at the end (-1 none)
};
// Cases print as their names in test listings.
inline void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }


class ErrorReportRules : public ErrorReport, public testing::WithParamInterface<ReportCase> {};

TEST_P(ErrorReportRules, AskSendOrKeep) {
  const ReportCase& c = GetParam();
  StartApp(c.permission, QString::fromLatin1(c.network));
  // An empty string means no fault, so its first character is the terminating zero and the server
  // answers normally.
  if (*c.fault) {
    ASSERT_TRUE(server_->SetFault(QStringLiteral("errorLog"), QString::fromLatin1(c.fault)));
  }
  Error(QStringLiteral("Failure in Test"));
  if (!c.permission) {
    // Asked first: nothing goes until the holder answers.
    ASSERT_NE(report(), nullptr);
    EXPECT_EQ(report()->mode(), int(ScreenReport::WILL_SEND));
    EXPECT_TRUE(report()->declineVisible());
    EXPECT_FALSE(report()->closeVisible());
    // Gives a request that was wrongly sent the time to arrive, so that the zero below means
    // nothing went, not that nothing has landed yet.
    nettest::Drain();
    EXPECT_EQ(sent(), 0);
    shell_->Screenshot(QStringLiteral("report_ask"));
    if (c.answerSend) {
      report()->PrimaryTapped();
      EXPECT_EQ(report()->message(), LanguageContoller::Get(QStringLiteral("ErrorLogMessage3")));
      EXPECT_FALSE(report()->primaryActive());
      report()->PrimaryTapped();  // a second press does nothing
    } else {
      report()->DeclineTapped();
    }
  }
  ASSERT_TRUE(settled());
  nettest::Drain();
  // The exact count also covers the second press above: had it sent anything, AskedAndSent would
  // show 2 instead of 1.
  EXPECT_EQ(sent(), c.sent);
  EXPECT_EQ(!AppInfo::instance().ErrorLogOffline.isEmpty(), c.kept);
  if (c.kept) {
    EXPECT_TRUE(AppInfo::instance().ErrorLogOffline.contains(QStringLiteral("Failure in Test")));
  }
  // -1 covers two endings. After a refusal by the holder the dialog is already gone. After a
  // "send" the question itself stays until it is closed, even when the server answered 500 and the
  // report was kept: no SENT or OFFLINE dialog follows a question.
  if (c.shownMode < 0) {
    if (!c.permission && c.answerSend) {
      // The question stays, saying the report is on its way, and can be closed.
      ASSERT_NE(report(), nullptr);
      EXPECT_TRUE(report()->closeVisible());
      report()->CloseTapped();
    }
    EXPECT_EQ(reports(), 0);
    return;
  }
  ASSERT_NE(report(), nullptr);
  EXPECT_EQ(report()->mode(), c.shownMode);
  EXPECT_TRUE(report()->closeVisible());
  shell_->Screenshot(c.shownMode == ScreenReport::SENT ? QStringLiteral("report_sent") : QStringLiteral("report_kept"));
  report()->CloseTapped();
  EXPECT_EQ(reports(), 0);
}

// The columns sent and kept are independent. With "status:500" and "drop" the request reaches the
// server but the report is not accepted, so it is both counted and kept; with network "none" it is
// kept with a count of 0. The names become parts of the test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportRules,
    testing::Values(ReportCase{"AskedAndSent", false, "local", "", true, 1, false, -1},
                    ReportCase{"AskedAndDeclined", false, "local", "", false, 0, false, -1},
                    ReportCase{"AskedSentButRefusedIsKept", false, "local", "status:500", true, 1, true, -1},
                    ReportCase{"AutomaticSent", true, "local", "", false, 1, false, ScreenReport::SENT},
                    ReportCase{"AutomaticOfflineKept", true, "none", "", false, 0, true, ScreenReport::OFFLINE},
                    ReportCase{"AutomaticRefusedKept", true, "local", "status:500", false, 1, true, ScreenReport::OFFLINE},
                    ReportCase{"AutomaticDroppedKept", true, "local", "drop", false, 1, true, ScreenReport::OFFLINE}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorReport, AMinutePassesBetweenTwoReportsAndARepeatedErrorMakesOne) {
  StartApp(true);
  // The same failure every frame for three minutes.
  for (int frame = 0; frame < 3 * 60 * 10; ++frame) {
    Error(QStringLiteral("Failure every frame"));
    // A report on its way is answered in real milliseconds: let it land
    // before the stepped clock runs past its request's timeout.
    if (log().reportRunning()) {
      ASSERT_TRUE(settled());
    }
    shell_->Step(100);
    if (frame % 50 == 0) nettest::Drain(2);
  }
  ASSERT_TRUE(settled());
  // At one report a minute, three minutes have room for more than one. A count of 1 therefore
  // shows that the interval is not the only limit: the repeats add no report and no second dialog.
  EXPECT_EQ(sent(), 1);
  EXPECT_EQ(reports(), 1);

  // Another failure within a minute of the last report waits; after it, it is reported.
  ErrorReport::report()->CloseTapped();
  // From here on the count covers the new failures alone.
  server_->ClearRequests();
  Error(QStringLiteral("Another failure"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(sent(), 1) << "three minutes have passed since the first report";
  // The clock has not been stepped since the last report, so this one falls within the minute and
  // the count stays at 1.
  Error(QStringLiteral("A third failure"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(sent(), 1);
  // Stepping by exactly the interval is enough for the next report to start.
  shell_->Step(LogCatch::MinReportIntervalMs);
  Error(QStringLiteral("A fourth failure"));
  ASSERT_TRUE(settled());
  // "Another failure" and "A fourth failure" make the two; the third never started a report of its
  // own, not even after the wait.
  EXPECT_EQ(sent(), 2);
}

TEST_F(ErrorReport, AFailingReportRequestRaisesNoFurtherReport) {
  StartApp(true);
  ASSERT_TRUE(server_->SetFault(QStringLiteral("errorLog"), QStringLiteral("status:500")));
  // Nothing waits between this call and the next error, so the first report is still on its way
  // when the second failure comes in.
  Error(QStringLiteral("First failure"));
  // While the report's own request runs, failures are captured but raise nothing.
  Error(QStringLiteral("Failure while sending"));
  ASSERT_TRUE(settled());
  nettest::Drain();
  // One request in all: neither the 500 answer nor the failure captured meanwhile led to a second
  // one, which could otherwise go on without end.
  EXPECT_EQ(sent(), 1);
  EXPECT_EQ(reports(), 1);
  // It was captured, and goes with the next report.
  EXPECT_TRUE(log().logStack().join(QLatin1Char('\n')).contains(QStringLiteral("Failure while sending")));
}

TEST_F(ErrorReport, ReportCarriesNoSecretsNoAnswerBodiesAndOnlyTheLastDigitsOfNumbers) {
  StartApp(true);
  AppInfo& info = AppInfo::instance();
  // Puts the holder's own data into the store, so that the lines below can quote it. A passcode, a
  // name or an address looks like any other text in a log line.
  info.AccidentPasscode = QStringLiteral("7319");
  info.CustomerDat.last_name = QStringLiteral("山田");
  info.CustomerDat.town_address = QStringLiteral("千代田1-2-3");
  const QString session = info.SessionId;
  const QStringList lines = {
      QStringLiteral("API response {\"status_cd\":200,\"data\":{\"session_id\":\"%1\",\"news\":[]}}").arg(session),
      QStringLiteral("API response <html>captive portal</html>"),
      QStringLiteral("posting session_id=%1&tel=09012345678").arg(session),
      QStringLiteral("SessionID : %1").arg(session),
      QStringLiteral("SMS received: [Tessera] 認証コード 482913 を入力してください"),
      QStringLiteral("one-time code 482913 checked"),
      QStringLiteral("token: abcDEF123456"),
      QStringLiteral("companion +81 90-1234-9876 and 080 1111 2222"),
      QStringLiteral("customer 山田 at 千代田1-2-3, mail taro.yamada@example.jp"),
      QStringLiteral("outage passcode typed 7319"),
      QStringLiteral("ticket 2026-12-23 18:00:00 kept"),
  };
  // Log lines start no report, so these eleven gather in the queue until the error sends them
  // together. With the error they stay under the limit of 30, so no line is missing from the
  // report merely because it was pushed out.
  for (const QString& line : lines) log().LogCallback(line, {}, LogCatch::LogType::Log);
  Error(QStringLiteral("Failure after the lines"));
  ASSERT_TRUE(settled());
  nettest::Drain();
  ASSERT_EQ(sent(), 1);
  const QString body = lastSentBody();
  const QString text = log().BuildReport();
  // "captive" and "news" occur only inside the API answers, one HTML and one JSON, so they show
  // that answer bodies are left out whatever their format.
  for (const QString& leaked : {session, QStringLiteral("captive"), QStringLiteral("news"), QStringLiteral("482913"),
                                QStringLiteral("abcDEF123456"), QStringLiteral("09012345678"), QStringLiteral("1234-9876"),
                                QStringLiteral("1111 2222"), QStringLiteral("山田"), QStringLiteral("千代田"),
                                QStringLiteral("taro.yamada"), QStringLiteral("7319")}) {
    EXPECT_FALSE(text.contains(leaked)) << leaked.toStdString();
  }
  // 09012345678 has 11 digits: seven become stars and 5678 stays. contains() also accepts a longer
  // run of stars, so these checks set a minimum.
  EXPECT_TRUE(text.contains(QStringLiteral("*******5678")));
  EXPECT_TRUE(text.contains(QStringLiteral("*******9876")));
  EXPECT_TRUE(text.contains(QStringLiteral("******2222")));
  // The date and time hold 14 digits with separators between them, yet must not be masked like a
  // phone number.
  EXPECT_TRUE(text.contains(QStringLiteral("2026-12-23 18:00:00"))) << "dates stay readable";
  EXPECT_TRUE(body.contains(QStringLiteral("Failure after the lines")));
  // The sent report's text is the scrubbed one.
  EXPECT_FALSE(body.section(QStringLiteral("error_log="), 1).contains(session));
}

TEST_F(ErrorReport, KeepsTheLastThirtyLinesAndItsHeader) {
  StartApp(true);
  for (int i = 1; i <= 31 + 5; ++i) log().LogCallback(QStringLiteral("line %1").arg(i), {}, LogCatch::LogType::Log);
  ASSERT_EQ(log().logStack().size(), LogCatch::Max);
  EXPECT_EQ(log().logStack().first(), QStringLiteral("--- Log : line 7"));
  const QStringList report = log().BuildReport().split(QLatin1Char('\n'));
  ASSERT_GE(report.size(), 5);
  // Only the date is compared, as the time of day follows it on the same line. The four header
  // lines come first, so the oldest kept line is at index 4.
  EXPECT_TRUE(report[0].startsWith(QStringLiteral("Date : 2026年12月23日(水) ")));
  EXPECT_EQ(report[1], QStringLiteral("Network - NETWORK_LOCAL"));
  EXPECT_EQ(report[2], QStringLiteral("Device : Pixel 8"));
  EXPECT_EQ(report[3], QStringLiteral("OS : Android OS API-34"));
  EXPECT_EQ(report[4], QStringLiteral("--- Log : line 7"));
  EXPECT_TRUE(log().BuildReport().endsWith(QStringLiteral("--- Log : line 36\n")));
}

// How each kind of message is captured.
struct KindCase {
  const char* name;
  LogCatch::LogType type;
  bool onScreen;   // echoed to the on-screen debug log
  bool trace;      // the stack trace is kept
  bool report;     // a report starts
};
// Cases print as their names in test listings.
inline void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }


class CaptureKinds : public ErrorReport, public testing::WithParamInterface<KindCase> {};

TEST_P(CaptureKinds, QueueEchoAndReportByKind) {
  const KindCase& c = GetParam();
  // Without the standing permission a started report stops at its question, which reports() can
  // count at once, with no request to wait for.
  StartApp(false);
  shell_->sc().useScreenDebugLog = true;
  ScreenDebugLog::instance().Clear();
  // Taken after the start, which may have logged lines of its own. The check for one more line
  // holds only while the queue has fewer than LogCatch::Max entries, since a full queue keeps its
  // size.
  const qsizetype before = log().logStack().size();
  log().LogCallback(QStringLiteral("message"), QStringLiteral("at Frame()"), c.type);
  ASSERT_EQ(log().logStack().size(), before + 1) << "one line per message, echo included";
  EXPECT_EQ(log().logStack().last().contains(QStringLiteral("at Frame()")), c.trace);
  EXPECT_EQ(ScreenDebugLog::instance().staticLog().contains(QStringLiteral(" : message")), c.onScreen);
  EXPECT_EQ(reports(), c.report ? 1 : 0);
}

// Trace and report go together, for Error and Exception. Warning and Assert are echoed on the
// screen but start nothing, and Log is just queued.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureKinds,
                         testing::Values(KindCase{"Log", LogCatch::LogType::Log, false, false, false},
                                         KindCase{"Warning", LogCatch::LogType::Warning, true, false, false},
                                         KindCase{"Assert", LogCatch::LogType::Assert, true, false, false},
                                         KindCase{"Error", LogCatch::LogType::Error, true, true, true},
                                         KindCase{"Exception", LogCatch::LogType::Exception, true, true, true}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorReport, LinesFromTheLogOutputAreCapturedOnceEvenWhenEchoed) {
  StartApp(true);
  // The echo must be on, or a line captured a second time through it could not show up: the queue
  // would then grow by two.
  shell_->sc().useScreenDebugLog = true;
  const qsizetype before = log().logStack().size();
  {
    QtWarnings::Expect expected(QStringLiteral("echo me"));
    qWarning("echo me");
  }
  // The warning itself, not its echo through the on-screen log.
  ASSERT_EQ(log().logStack().size(), before + 1);
  EXPECT_EQ(log().logStack().last(), QStringLiteral("--- Warning : echo me"));
  EXPECT_TRUE(ScreenDebugLog::instance().staticLog().contains(QStringLiteral("--- Warning : echo me")));
  // An ordinary debug line is captured as a Log line.
  shell_->sc().ShowDebugScreenLog(QStringLiteral("a step of the screen"));
  EXPECT_EQ(log().logStack().last(), QStringLiteral("--- Log : a step of the screen"));
}

TEST_F(ErrorReport, AReportKeptOfflineIsSentByTheNextUploadOnceTheNetworkIsBack) {
  StartApp(true, QStringLiteral("none"));
  Error(QStringLiteral("Failure without a network"));
  ASSERT_TRUE(settled());
  ASSERT_EQ(report()->mode(), int(ScreenReport::OFFLINE));
  report()->CloseTapped();
  ASSERT_FALSE(AppInfo::instance().ErrorLogOffline.isEmpty());
  EXPECT_EQ(sent(), 0);

  // The profile is copied, changed in one field and set again, so the device stays the same apart
  // from its network, and the app keeps running.
  DeviceProfile p = shell_->h().platform().profile();
  p.network = QStringLiteral("local");
  shell_->h().platform().setProfile(p);
  // -1 means no answer yet. The callback writes to this local variable, so the test waits for it
  // before going on.
  int status = -1;
  shell_->sc().ops.OfflineProcess([&status](int s) { status = s; });
  ASSERT_TRUE(nettest::RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 200);
  // The count was 0 before the upload, so this one request is the kept report. Once accepted it is
  // cleared from the store, and a later upload has nothing to send twice.
  EXPECT_EQ(sent(), 1);
  EXPECT_TRUE(lastSentBody().contains(QStringLiteral("Failure without a network")));
  EXPECT_TRUE(AppInfo::instance().ErrorLogOffline.isEmpty());
  EXPECT_EQ(reports(), 0) << "the upload itself shows nothing";
}
