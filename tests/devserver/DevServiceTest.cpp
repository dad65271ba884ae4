// The development service behaves as the real one would: verification and
// sessions, companion handovers, entries, customer data, and state that
// survives a restart.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <httplib.h>

#include "devserver/DevServer.h"

namespace {

// Builds the fields that Handle takes, in the order given. The values are plain text: nothing is
// percent-encoded, since these calls go past HTTP and its form decoding.
FormArgs Form(std::initializer_list<std::pair<const char*, QString>> fields) {
  FormArgs out;
  for (const auto& [name, value] : fields) out.push_back({QString::fromLatin1(name), value});
  return out;
}

// A missing or non-numeric status_cd reads as 0, which no expectation in these tests uses, so a
// malformed answer fails instead of passing.
int Status(const QJsonObject& answer) {
  return answer.value("status_cd").toInt();
}
// Missing data gives an empty object, so chained lookups yield empty values and a failed
// expectation rather than a crash.
QJsonObject Data(const QJsonObject& answer) {
  return answer.value("data").toObject();
}

// Drives a DevService directly, without server or network. dir_ and console_ must stay declared
// before service_: its constructor takes a path from dir_, and its callback appends to console_,
// so both have to exist first and be destroyed later.
class DevServiceTest : public ::testing::Test {
 protected:
  DevServiceTest()
      : service_(dir_.filePath(QStringLiteral("state.json")), [this](const QString& l) { console_ << l; }) {
    // The sample is laid out around the current time. buyer_ holds the demo number; friend_ is the
    // companion who has already received S1001003 and who handed over S1006.
    service_.SeedSample(QDateTime::currentDateTime());
    buyer_ = service_.IssueSession(QString::fromLatin1(DevService::DemoTel));
    friend_ = service_.IssueSession(QStringLiteral("08011112222"));
  }

  // Lists the tickets as one holder sees them, unused or used. The status is checked here, so that
  // an empty array means "no tickets" and not an unnoticed refusal.
  QJsonArray Tickets(const QString& session, bool used = false) {
    const QJsonObject a = service_.Handle(used ? "ticket/list/used" : "ticket/list/unused",
                                          Form({{"session_id", session}, {"external_app_cd", ""}}));
    EXPECT_EQ(Status(a), 200);
    return Data(a).value("ticket").toArray();
  }
  // Gives the ticket with that reservation number, or an empty object when the holder does not see
  // it; the tests use isEmpty() for "not in the list".
  static QJsonObject Find(const QJsonArray& tickets, const char* reservation) {
    for (const auto& v : tickets)
      if (v.toObject().value("reservation_no").toString() == QLatin1String(reservation)) return v.toObject();
    return {};
  }

  QTemporaryDir dir_;
  QStringList console_;
  DevService service_;
  QString buyer_;
  QString friend_;
};

TEST_F(DevServiceTest, SessionActionsRefuseUnknownSessions) {
  // Goes through the service's own list of actions, so a newly added action is expected to demand
  // a session until it is named as open below.
  for (const QString& action : DevService::Actions()) {
    const QJsonObject a = service_.Handle(action, Form({{"session_id", "unknown"}, {"aid", "unknown"}}));
    // These actions serve people who have not signed in yet, or need no user at all. Their status
    // is not checked here, only the shape of their answer; the others must refuse with 311.
    const bool open = action == "makeAid" || action == "version" || action == "error_msg" ||
                      action == "errorLog" || action == "changeLog" || action.startsWith("user/make") ||
                      action.startsWith("user/sign") || action == "user/loginAndroid";
    if (!open) {
      EXPECT_EQ(Status(a), 311) << action.toStdString();
    }
    // Refusals too must carry all three keys, so a client can read data and error without first
    // looking at the status.
    EXPECT_TRUE(a.contains("status") && a.contains("data") && a.contains("error")) << action.toStdString();
  }
}

TEST_F(DevServiceTest, SmsCallAndAndroidVerificationsIssueSessions) {
  // iOS: the holder sends the number by SMS; simulated by the control.
  QString aid = Data(service_.Handle("makeAid", Form({{"device", "ios"}}))).value("aid").toString();
  service_.Handle("user/makeSmsAuth", Form({{"aid", aid}}));
  // Before the control confirms the number, the check answers "0" and signing up is refused with
  // 300. The flag is text, so it is read with toString; toInt would give 0 for both states.
  EXPECT_EQ(Data(service_.Handle("user/signUpCheck", Form({{"aid", aid}}))).value("signUpCheck").toString(),
            "0");
  EXPECT_EQ(Status(service_.Handle("user/signUp", Form({{"aid", aid}}))), 300);
  // The number is given with hyphens and comes back as 09055556666, so the service reduces it to
  // digits before storing it.
  ASSERT_TRUE(service_.ConfirmSms(aid, "090-5555-6666"));
  EXPECT_EQ(Data(service_.Handle("user/signUpCheck", Form({{"aid", aid}}))).value("signUpCheck").toString(),
            "1");
  QJsonObject up = Data(service_.Handle("user/signUp", Form({{"aid", aid}})));
  EXPECT_EQ(up.value("tel").toString(), "09055556666");
  // The session id that signUp returned is put to use at once: news refuses unknown sessions with
  // 311, so 200 proves it was really issued.
  EXPECT_EQ(Status(service_.Handle("news", Form({{"session_id", up.value("session_id").toString()}}))), 200);

  // Call: confirmed by the control, the number is the one given.
  aid = Data(service_.Handle("makeAid", Form({{"device", "android"}}))).value("aid").toString();
  service_.Handle("user/makeTelAuth", Form({{"aid", aid}, {"device", "android"}, {"tel", "07012341234"}}));
  // Unlike ConfirmSms this takes no number, because makeTelAuth already stated it; the number
  // signed up must be that one.
  ASSERT_TRUE(service_.ConfirmCall(aid));
  EXPECT_EQ(Data(service_.Handle("user/signUp", Form({{"aid", aid}}))).value("tel").toString(),
            "07012341234");

  // Android: the one-time code goes to the console and signs in once.
  aid = Data(service_.Handle("makeAid", Form({{"device", "android"}}))).value("aid").toString();
  service_.Handle("user/makeSmsAuthAndroid", Form({{"aid", aid}, {"tel", "08099998888"}}));
  // Stands in for reading the SMS on the phone. The same code must appear in exactly one console
  // line, where a developer would find it.
  const QString code = service_.OneTimeCodeFor("08099998888");
  ASSERT_EQ(code.size(), 6);
  EXPECT_TRUE(console_.filter(code).size() == 1);
  EXPECT_EQ(Status(service_.Handle("user/loginAndroid", Form({{"onetime_cd", code}}))), 200);
  // The first login uses the code up, so the very same request is now refused with 300.
  EXPECT_EQ(Status(service_.Handle("user/loginAndroid", Form({{"onetime_cd", code}}))), 300);

  // With the limit set for this number, asking for another code is refused with 350, although the
  // same request was accepted above.
  service_.SetVerificationLimit("08099998888", true);
  EXPECT_EQ(Status(service_.Handle("user/makeSmsAuthAndroid", Form({{"aid", aid}, {"tel", "08099998888"}}))),
            350);
}

TEST_F(DevServiceTest, CompanionHandoverReceiveReturnAndCancel) {
  // The buyer hands S1001002 to a new number; it shows in that holder's list.
  const QString third = service_.IssueSession("07077778888");
  // Checked before the handover, so that finding S1001 afterwards can only come from the handover
  // and not from the sample.
  EXPECT_TRUE(Find(Tickets(third), "S1001").isEmpty());
  EXPECT_EQ(Status(service_.Handle("ticket/fellow/save", Form({{"session_id", buyer_},
                                                               {"invitation_reservation_no", "S1001002"},
                                                               {"name1", "新しい 友人"},
                                                               {"tel", "07077778888"}}))),
            200);
  const QJsonObject seen = Find(Tickets(third), "S1001");
  ASSERT_FALSE(seen.isEmpty());
  // The new holder sees the reservation but only the seat given to them; the other seats of S1001
  // must not show.
  ASSERT_EQ(seen.value("invitation").toArray().size(), 1) << "only their own companion ticket";
  // fellow_user_status is 1 while the seat is handed over but not received, and 2 once it is
  // received, as the end of this test shows.
  EXPECT_EQ(seen.value("fellow").toArray().at(0).toObject().value("fellow_user_status").toInt(), 1);
  // Handing it again is refused; cancelling works while not received.
  EXPECT_EQ(Status(service_.Handle("ticket/fellow/save", Form({{"session_id", buyer_},
                                                               {"invitation_reservation_no", "S1001002"},
                                                               {"name1", "x"},
                                                               {"tel", "07000000000"}}))),
            339);
  EXPECT_EQ(
      Status(service_.Handle("ticket/fellow/cancel",
                             Form({{"session_id", buyer_}, {"invitation_reservation_no", "S1001002"}}))),
      200);
  // The cancelled handover takes the whole reservation out of the third holder's list, since that
  // seat was all they had of it.
  EXPECT_TRUE(Find(Tickets(third), "S1001").isEmpty());

  // The friend already received S1001003: the buyer cannot cancel it, the
  // friend can return it.
  EXPECT_EQ(
      Status(service_.Handle("ticket/fellow/cancel",
                             Form({{"session_id", buyer_}, {"invitation_reservation_no", "S1001003"}}))),
      324);
  // Returning is the receiver's way to end a handover, so this call uses the friend's session for
  // the same seat the buyer could not cancel.
  EXPECT_EQ(
      Status(service_.Handle("ticket/fellow/return",
                             Form({{"session_id", friend_}, {"invitation_reservation_no", "S1001003"}}))),
      200);
  EXPECT_TRUE(Find(Tickets(friend_), "S1001").isEmpty());

  // The demo holder receives the ticket handed over by the friend.
  const QJsonObject gift = Find(Tickets(buyer_), "S1006");
  ASSERT_FALSE(gift.isEmpty());
  // The roles are swapped here: buyer_ is the companion, and fellow_user_tell carries the
  // receiver's own number, the one this session belongs to.
  EXPECT_EQ(
      Status(service_.Handle("ticket/fellow/receive", Form({{"session_id", buyer_},
                                                            {"invitation_reservation_no", "S1006002"},
                                                            {"fellow_user_tell", DevService::DemoTel}}))),
      200);
  EXPECT_EQ(Find(Tickets(buyer_), "S1006")
                .value("fellow")
                .toArray()
                .at(0)
                .toObject()
                .value("fellow_user_status")
                .toInt(),
            2);
}

TEST_F(DevServiceTest, JoinedEntryIsAllOrNothing) {
  // Sends several seats in a single request, joined by commas, and gives back only the status.
  const auto enter = [&](const char* seats) {
    return Status(service_.Handle("ticket/completion", Form({{"session_id", buyer_},
                                                             {"invitation_reservation_no", seats},
                                                             {"completion_time", "2026/12/23 10:00:00"},
                                                             {"accident_mode", "0"}})));
  };
  EXPECT_EQ(enter("S1002001,S1002002"), 200);
  // S1002001 was entered just before, so the request fails with 312. S1002003 is still open and
  // stands first on purpose: a service that entered seats one after another would already have
  // changed it when it met the used one.
  EXPECT_EQ(enter("S1002003,S1002001"), 312);
  const QJsonObject t = Find(Tickets(buyer_), "S1002");
  EXPECT_EQ(t.value("invitation").toArray().at(1).toObject().value("status").toInt(), 0)
      << "a refused joined entry changes none of its seats";
  // A seat that does not exist gives 313, apart from the 312 for a seat already used.
  EXPECT_EQ(enter("NOPE"), 313);
}

TEST_F(DevServiceTest, CustomerDataValidationMailPasscodeAndPopups) {
  // Several fields are wrong or missing at once. The answer has one overall status, 357, and lists
  // a code for each problem in error, so a form can mark them all together.
  const QJsonObject bad =
      service_.Handle("user/save", Form({{"session_id", buyer_}, {"sex", "-1"}, {"postcode", "12"}}));
  EXPECT_EQ(Status(bad), 357);
  const QJsonArray errors = bad.value("error").toArray();
  // Checks for three of the codes rather than the whole list, so further complaints about the
  // missing fields do not break the test.
  EXPECT_TRUE(errors.contains(359) && errors.contains(367) && errors.contains(373));
  // The same action with every field filled in except building, which may be empty.
  const QJsonObject good = service_.Handle("user/save", Form({{"session_id", buyer_},
                                                              {"last_name", "山田"},
                                                              {"first_name", "花子"},
                                                              {"last_name_kana", "ヤマダ"},
                                                              {"first_name_kana", "ハナコ"},
                                                              {"sex", "1"},
                                                              {"birthday", "1990-01-02"},
                                                              {"email", "a@b.jp"},
                                                              {"postcode", "1000001"},
                                                              {"prefecture", "東京都"},
                                                              {"city", "千代田区"},
                                                              {"town_address", "1-1"},
                                                              {"building", ""}}));
  EXPECT_EQ(Status(good), 200);
  // Reads the data back through another action, so a save that only claims success would fail. sex
  // was sent as the text "1" and returns as a number.
  const QJsonObject info = Data(service_.Handle("user/info", Form({{"session_id", buyer_}})));
  EXPECT_EQ(info.value("last_name").toString(), "山田");
  EXPECT_EQ(info.value("sex").toInt(), 1);

  EXPECT_EQ(Status(service_.Handle("mail/auth", Form({{"session_id", buyer_}, {"email", "nope"}}))), 345);
  const QString passcode =
      Data(service_.Handle("mail/auth", Form({{"session_id", buyer_}, {"email", "a@b.jp"}})))
          .value("passcode")
          .toString();
  // The answer holds the digest of the mailed code with the session id, never the code.
  const QString code = service_.MailCodeFor(QStringLiteral("09012345678"));
  // The length is asserted first: with an empty code, the console filter below would match every
  // line and mean nothing.
  ASSERT_EQ(code.size(), 4);
  // The digest is SHA-256 over the four characters of the code followed directly by the session
  // id, written as lowercase hex. The order matters, and the session id makes the same code give
  // another passcode in another session.
  EXPECT_EQ(passcode, QString::fromLatin1(QCryptographicHash::hash((code + buyer_).toUtf8(),
                                                                    QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(console_.filter(code).size(), 1);
  EXPECT_TRUE(console_.filter(passcode).isEmpty());

  EXPECT_EQ(Status(service_.Handle(
                "ticket/confirmedPopup",
                Form({{"session_id", buyer_}, {"reservation_no", "S1001"}, {"popup_id", "P101-2"}}))),
            200);
  // Same reservation, but a popup id it does not have: the service looks the popup up and answers
  // 313 instead of accepting any text.
  EXPECT_EQ(Status(service_.Handle(
                "ticket/confirmedPopup",
                Form({{"session_id", buyer_}, {"reservation_no", "S1001"}, {"popup_id", "nope"}}))),
            313);
}

TEST_F(DevServiceTest, SampleCoversTheDemoSituations) {
  const QJsonArray unused = Tickets(buyer_);
  const QJsonArray used = Tickets(buyer_, true);
  EXPECT_FALSE(Find(used, "S1005").isEmpty());
  const QJsonObject now = Find(unused, "S1001");
  EXPECT_FALSE(now.value("popup").toArray().isEmpty());
  // Mind the types: admission_type is a number, while admission_link and performance_type are
  // text. toInt on text gives 0 and toString on a number gives an empty string, so a changed type
  // fails here too.
  EXPECT_EQ(Find(unused, "S1002").value("admission_type").toInt(), 2);
  EXPECT_EQ(Find(unused, "S1003").value("admission_link").toString(), "1");
  EXPECT_FALSE(Find(unused, "S1003").value("resale_popup").toArray().isEmpty());
  EXPECT_EQ(Find(unused, "S1004").value("performance_type").toString(), "1");
  // Tickets() sends an empty external_app_cd, so the request with a code is made by hand; the flag
  // stands beside the ticket list in data.
  const QJsonObject flag = Data(
      service_.Handle("ticket/list/unused", Form({{"session_id", buyer_}, {"external_app_cd", "ART01"}})));
  EXPECT_EQ(flag.value("external_app_cd_flag").toString(), "1");
}

TEST(DevServerRestart, StateAndCertificatesSurviveARestart) {
  QTemporaryDir dir;
  DevServerOptions options;
  // The directory s does not exist yet, so Start has to create it before it can keep the state and
  // certificates there.
  options.stateFile = dir.filePath(QStringLiteral("s/state.json"));
  options.sample = true;
  options.console = [](const QString&) {};
  QString session;
  QByteArray ca;
  {
    // The inner block ends the first server before the second one starts, so the two never use the
    // state at the same time.
    DevServer server(options);
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    session = server.Service().IssueSession(QString::fromLatin1(DevService::DemoTel));
    QFile f(server.Certs().caCert);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ca = f.readAll();
  }
  // With the sample off, the second server can know the session only from the state file.
  options.sample = false;
  DevServer again(options);
  QString error;
  ASSERT_TRUE(again.Start(&error)) << error.toStdString();
  QFile f(again.Certs().caCert);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The CA must be the same byte for byte, otherwise clients that were set up to trust it would
  // refuse the server after a restart.
  EXPECT_EQ(f.readAll(), ca);
  // Over HTTPS, trusting only the kept CA, the old session still works.
  httplib::SSLClient client("127.0.0.1", again.Port());
  client.set_ca_cert_path(again.Certs().caCert.toLocal8Bit().constData());
  client.enable_server_certificate_verification(true);
  const auto res =
      client.Post("/api/news/", ("session_id=" + session).toStdString(), "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  EXPECT_EQ(answer.value("status_cd").toInt(), 200);
  EXPECT_FALSE(answer.value("data").toObject().value("news").toArray().isEmpty());

  // Faults and the version verdict through the control endpoint.
  ASSERT_TRUE(
      client.Post("/__dev/fault", "action=news&kind=status:327", "application/x-www-form-urlencoded"));
  // The session id is unknown and would normally give 311. Getting 327 shows that the fault set
  // through the control endpoint comes before the action's own checks.
  const auto faulted = client.Post("/api/news/", "session_id=x", "application/x-www-form-urlencoded");
  ASSERT_TRUE(faulted);
  EXPECT_EQ(
      QJsonDocument::fromJson(QByteArray::fromStdString(faulted->body)).object().value("status_cd").toInt(),
      327);
  // A kind that does not parse is answered with HTTP 400, so a typing error in a fault does not
  // pass as success.
  const auto refused =
      client.Post("/__dev/fault", "action=news&kind=sometimes", "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
}

TEST(DevServerRestart, UnreadableStateIsSetAsideNotDestroyed) {
  QTemporaryDir dir;
  const QString state = dir.filePath(QStringLiteral("state.json"));
  QFile f(state);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{ not json");
  f.close();
  QStringList console;
  DevService service(state, [&](const QString& l) { console << l; });
  QString error;
  // Load reports success for an unreadable file: the service goes on, and the old content is moved
  // to a name of its own.
  ASSERT_TRUE(service.Load(&error)) << error.toStdString();
  const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("state.json.unreadable-*")});
  // Exactly one copy, found by its prefix because the rest of the name varies; its bytes must be
  // those written above, so nothing is lost.
  ASSERT_EQ(aside.size(), 1);
  QFile kept(dir.filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("{ not json"));
  // The console has to say something, or the user would find the state gone without a reason.
  EXPECT_FALSE(console.isEmpty());
}

TEST(DevFaultParse, KindsAndValues) {
  struct Row {
    const char* text;
    bool ok;
    DevFault::Kind kind;
    int value;
    // 0 means that no count was given. Rows that leave it out get this default, so "drop" expects
    // 0 and "drop*1" expects 1.
    int times = 0;
  };
  // The refused rows mark the borders: a count of 0 or none after the star, an HTTP status below
  // 100, a value that is no number, a value for a kind that takes none, and an unknown kind.
  // "none" itself is valid.
  for (const Row row :
       {Row{"delay:250", true, DevFault::Kind::Delay, 250}, Row{"http:503", true, DevFault::Kind::Http, 503},
        Row{"drop*1", true, DevFault::Kind::Drop, 0, 1}, Row{"http:503*3", true, DevFault::Kind::Http, 503, 3},
        Row{"drop*0", false, DevFault::Kind::None, 0}, Row{"drop*", false, DevFault::Kind::None, 0},
        Row{"html", true, DevFault::Kind::Html, 0}, Row{"drop", true, DevFault::Kind::Drop, 0},
        Row{"status:311", true, DevFault::Kind::Status, 311}, Row{"none", true, DevFault::Kind::None, 0},
        Row{"http:99", false, DevFault::Kind::None, 0}, Row{"delay:x", false, DevFault::Kind::None, 0},
        Row{"html:1", false, DevFault::Kind::None, 0}, Row{"boom", false, DevFault::Kind::None, 0}}) {
    DevFault fault;
    QString error;
    EXPECT_EQ(DevFault::Parse(QString::fromLatin1(row.text), &fault, &error), row.ok) << row.text;
    // For a refused text only the return value counts; what fault then holds is left open, and the
    // kind in those rows is just a filler.
    if (row.ok) {
      EXPECT_EQ(fault.kind, row.kind) << row.text;
      EXPECT_EQ(fault.value, row.value) << row.text;
      EXPECT_EQ(fault.times, row.times) << row.text;
    }
  }
}

TEST(DevServerSample, BuiltInFixtureTicketsJoinTheSample) {
  QTemporaryDir dir;
  DevServerOptions options;
  options.stateFile = dir.filePath(QStringLiteral("s/state.json"));
  options.sample = true;
  // Adds the built-in fixture tickets to the sample. Both must show up for the same demo holder,
  // so neither set may replace the other.
  options.sampleFixtures = true;
  options.console = [](const QString&) {};
  DevServer server(options);
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  const QString session = server.Service().IssueSession(QString::fromLatin1(DevService::DemoTel));
  const QJsonObject answer = server.Service().Handle(
      "ticket/list/unused", FormArgs{{"session_id", session}, {"external_app_cd", QStringLiteral("")}});
  QStringList numbers;
  for (const auto& v : answer.value("data").toObject().value("ticket").toArray())
    numbers << v.toObject().value("reservation_no").toString();
  EXPECT_TRUE(numbers.contains("S1001")) << "the sample around now";
  EXPECT_TRUE(numbers.contains("MRG-OPEN")) << "the built-in fixture tickets";
}

TEST(DevServerProgram, PrintsItsCaAndPort) {
  QTemporaryDir dir;
  QProcess process;
  // Port 0 lets the system pick a free port, so parallel runs do not clash. The fault is given as
  // action=kind, with the same kind text that DevFault::Parse reads.
  process.start(
      QStringLiteral(TESSERA_BINARY_DIR "/devserver/tessera-devserver"),
      {"--port", "0", "--state", dir.filePath("st/state.json"), "--sample", "--fault", "news=http:503"});
  ASSERT_TRUE(process.waitForStarted(10000));
  QByteArray out;
  while (!out.contains("listening on") && process.waitForReadyRead(20000))
    out += process.readAllStandardOutput();
  const QString text = QString::fromUtf8(out);
  const auto m =
      QRegularExpression(QStringLiteral("listening on https://127\\.0\\.0\\.1:(\\d+)")).match(text);
  EXPECT_TRUE(m.hasMatch()) << text.toStdString();
  // The CA file lies beside the state file. Reading stops once the listening line has arrived, so
  // the path must be printed no later than that line.
  EXPECT_TRUE(text.contains(dir.filePath("st/devserver-ca.pem"))) << text.toStdString();
  process.terminate();
  // Waits for the end so that the process is gone before dir removes the directory it writes to.
  EXPECT_TRUE(process.waitForFinished(10000));
}

}  // namespace
