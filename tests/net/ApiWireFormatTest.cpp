// A small HTTPS peer (support/RawPeer.h) that reads raw HTTP requests the way
// the ticketing server does, checking what the client puts on the wire for every operation: the
// action path, the form's content type, the fields, their order and their
// encoding. It shares nothing with the client's encoder or the development
// server's request handling.
#include <gtest/gtest.h>

#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "NetTestSupport.h"
#include "support/RawPeer.h"
#include "devserver/DevCerts.h"

namespace {

using rawpeer::DecodeForm;
using rawpeer::RawPeer;
using rawpeer::RawRequest;

// Holds the characters that have a meaning in a form body. Sent unescaped, this value would be
// read as two fields, session_id "a" and tel "1 2%".
const QString kSession = QStringLiteral("a&tel=1+2%");
// The same value escaped by hand: & is %26, = is %3D, + is %2B and % is %25. Writing it out keeps
// the expectation independent of the client's encoder.
const char* kSessionWire = "a%26tel%3D1%2B2%25";

// One operation with the request it must produce. The body is compared byte for byte, so a changed
// field order fails just as a wrong value does.
struct WireCase {
  const char* name;
  // Starts the operation on the given client and runs done when its answer callback fires,
  // whatever the status in the answer.
  std::function<void(API&, std::function<void()> done)> call;
  const char* path;
  QByteArray body;
  // True when the client asks for the version before it sends the operation, which makes two
  // requests on the wire instead of one.
  bool gated = true;
};

// Adapts a plain signal to the common answer callback. CustormerDataGet and CheckToken answer with
// types of their own, so their rows wrap the signal themselves.
API::Callback<API::Response> Done(std::function<void()> done) {
  return [done](const API::Response&) { done(); };
}

// Builds the table anew on each call. The lambdas copy the session and the customer because they
// run after this function has returned.
std::vector<WireCase> Cases() {
  const QString S = kSession;
  // A QByteArray rather than the raw pointer, since the rows join it to string literals with + and
  // two character pointers cannot be added.
  const QByteArray s = kSessionWire;
  // sex is left unset as well, and the expected body shows that it goes out as -1.
  API::CustomerDat customer;
  customer.last_name = QStringLiteral("山田");
  customer.first_name = QStringLiteral("花子");
  customer.last_name_kana = QStringLiteral("ヤマダ");
  customer.first_name_kana = QStringLiteral("ハナコ");
  customer.birthday = QStringLiteral("1990-01-02");
  customer.email = QStringLiteral("a@b.jp");
  customer.postcode = QStringLiteral("1000001");
  customer.prefecture = QStringLiteral("東京都");
  customer.city = QStringLiteral("千代田区");
  customer.town_address = QStringLiteral("1-1");
  // building left unset: an unset customer-data text is sent empty.
  customer.birthdayYear = QStringLiteral("1990年");  // display only, never sent
  // The bodies spell out the encoding. A space becomes +, the characters * - . _ stay as they are,
  // and other reserved or non-ASCII characters become upper-case %XX of their UTF-8 bytes, so 山 is
  // sent as %E5%B1%B1. An empty argument keeps its field, as external_app_cd= shows, while an
  // operation without fields sends a single "=".
  return {
      {"MakeAid", [](API& a, auto d) { a.MakeAid("ios", "iOS 17.2", "1.2.3", Done(d)); }, "/api/makeAid/",
       "device=ios&os_version=iOS+17.2&app_version=1.2.3"},
      {"UserMakeSMSAuth", [](API& a, auto d) { a.UserMakeSMSAuth("A1 b*c", Done(d)); },
       "/api/user/makeSmsAuth/", "aid=A1+b*c"},
      {"UserMakeSMSAuthAndroid",
       [](API& a, auto d) { a.UserMakeSMSAuthAndroid("A1", "090-1234-5678", Done(d)); },
       "/api/user/makeSmsAuthAndroid/", "aid=A1&tel=090-1234-5678"},
      {"UserMakeTelAuth",
       [](API& a, auto d) { a.UserMakeTelAuth("A1", "android", "+819012345678", Done(d)); },
       "/api/user/makeTelAuth/", "aid=A1&device=android&tel=%2B819012345678"},
      {"UserSignUpCheck", [](API& a, auto d) { a.UserSignUpCheck("A1", Done(d)); }, "/api/user/signUpCheck/",
       "aid=A1"},
      {"UserSignUp", [](API& a, auto d) { a.UserSignUp("A1", Done(d)); }, "/api/user/signUp/", "aid=A1"},
      {"UserLoginAndroid", [](API& a, auto d) { a.UserLoginAndroid("123 456", Done(d)); },
       "/api/user/loginAndroid/", "onetime_cd=123+456"},
      {"DeleteAccount", [S](API& a, auto d) { a.DeleteAccount("A1", S, Done(d)); },
       "/api/user/deleteUserInfo/", "aid=A1&session_id=" + s},
      {"TicketList", [S](API& a, auto d) { a.TicketList(S, QString(), Done(d)); }, "/api/ticket/list/unused/",
       "session_id=" + s + "&external_app_cd="},
      {"UsedTicketList", [S](API& a, auto d) { a.UsedTicketList(S, Done(d)); }, "/api/ticket/list/used/",
       "session_id=" + s},
      {"News", [S](API& a, auto d) { a.News(S, Done(d)); }, "/api/news/", "session_id=" + s},
      {"TicketFellowSave",
       [S](API& a, auto d) {
         // The space between the two names must arrive as + in the middle of the percent escapes:
         // ...%E7%94%B0+%E8%8A%B1...
         a.TicketFellowSave(S, "R-1", QStringLiteral("山田 花子"), "09011112222", Done(d));
       },
       "/api/ticket/fellow/save/",
       "session_id=" + s +
           "&invitation_reservation_no=R-1&name1=%E5%B1%B1%E7%94%B0+%E8%8A%B1%E5%AD%90&tel=09011112222"},
      {"TicketFellowReceive",
       [S](API& a, auto d) { a.TicketFellowReceive(S, "R-1", "09011112222", Done(d)); },
       "/api/ticket/fellow/receive/",
       "session_id=" + s + "&invitation_reservation_no=R-1&fellow_user_tell=09011112222"},
      {"TicketFellowReturn", [S](API& a, auto d) { a.TicketFellowReturn(S, "R-1", Done(d)); },
       "/api/ticket/fellow/return/", "session_id=" + s + "&invitation_reservation_no=R-1"},
      {"TicketFellowRequest",
       [S](API& a, auto d) { a.TicketFellowRequest(S, "R-1", "09011112222", Done(d)); },
       "/api/ticket/fellow/request/",
       "session_id=" + s + "&invitation_reservation_no=R-1&fellow_user_tell=09011112222"},
      {"TicketFellowCancel", [S](API& a, auto d) { a.TicketFellowCancel(S, "R-1", Done(d)); },
       "/api/ticket/fellow/cancel/", "session_id=" + s + "&invitation_reservation_no=R-1"},
      {"CompletionEntrance",
       [S](API& a, auto d) { a.Completion(true, S, "R001,R002", "2026/12/23 10:05:00", "1", Done(d)); },
       "/api/ticket/completion/",
       "session_id=" + s +
           "&invitation_reservation_no=R001%2CR002&completion_time=2026%2F12%2F23+10%3A05%3A00&accident_mode="
           "1"},
      {"CompletionBundle",
       [S](API& a, auto d) { a.Completion(false, S, "R001", "2026/12/23 10:05:00", "0", Done(d)); },
       "/api/ticket/bundle_completion/",
       "session_id=" + s +
           "&invitation_reservation_no=R001&completion_time=2026%2F12%2F23+10%3A05%3A00&accident_mode=0"},
      {"ErrorLog", [S](API& a, auto d) { a.ErrorLog("A1", S, "09012345678", "line1\nline2=x", Done(d)); },
       "/api/errorLog/", "aid=A1&session_id=" + s + "&tel=09012345678&error_log=line1%0Aline2%3Dx"},
      {"ChangeLog",
       [S](API& a, auto d) { a.ChangeLog("A1", S, "09012345678", "2026-12-23 10:00:00", "pw&1", Done(d)); },
       "/api/changeLog/",
       "aid=A1&session_id=" + s +
           "&tel=09012345678&change_time=2026-12-23+10%3A00%3A00&change_password=pw%261"},
      {"ErrorMsgs", [](API& a, auto d) { a.ErrorMsgs(Done(d)); }, "/api/error_msg/", "="},
      {"CompletionImage", [S](API& a, auto d) { a.CompletionImage(S, 101, -2, Done(d)); },
       "/api/ticket/completion_img/", "session_id=" + s + "&performance_id=101&performance_detail_id=-2"},
      {"MailAuth", [S](API& a, auto d) { a.MailAuth(S, "user+tag@example.com", Done(d)); }, "/api/mail/auth/",
       "session_id=" + s + "&email=user%2Btag%40example.com"},
      {"CustormerDataSave", [S, customer](API& a, auto d) { a.CustormerDataSave(S, customer, Done(d)); },
       "/api/user/save/",
       "session_id=" + s +
           "&last_name=%E5%B1%B1%E7%94%B0&first_name=%E8%8A%B1%E5%AD%90&last_name_kana=%E3%83%A4%E3%83%9E%E3%"
           "83%80"
           "&first_name_kana=%E3%83%8F%E3%83%8A%E3%82%B3&sex=-1&birthday=1990-01-02&email=a%40b.jp&postcode="
           "1000001"
           "&prefecture=%E6%9D%B1%E4%BA%AC%E9%83%BD&city=%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA&town_address=1-"
           "1"
           "&building="},
      {"CustormerDataGet",
       [S](API& a, auto d) { a.CustormerDataGet(S, [d](const API::ResponseCD&) { d(); }); },
       "/api/user/info/", "session_id=" + s},
      {"PerformancePopupConfirm", [S](API& a, auto d) { a.PerformancePopupConfirm(S, "R1", "P=1", Done(d)); },
       "/api/ticket/confirmedPopup/", "session_id=" + s + "&reservation_no=R1&popup_id=P%3D1"},
      {"MakeTekkoAuth", [S](API& a, auto d) { a.MakeTekkoAuth("A1", S, Done(d)); },
       "/api/user/makeTekkoAuth/", "aid=A1&session_id=" + s},
      {"CheckToken",
       [S](API& a, auto d) { a.CheckToken("A1", S, [d](const API::ResponseCheckToken&) { d(); }); },
       "/api/user/checkToken/", "aid=A1&session_id=" + s, false},
      {"AppVersion", [](API& a, auto d) { a.AppVersion("android", "9.9.9", Done(d)); }, "/api/version/",
       "device=android&version=9.9.9", false},
  };
}

// Gives each test its own peer and client. Members are destroyed in reverse order, so the client
// goes before the peer it talks to, and the certificate directory goes last.
class ApiWireFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs with a
    // null peer_ or an unconfigured client.
    ASSERT_TRUE(dir_.isValid());
    DevCertPaths certs;
    QString error;
    ASSERT_TRUE(DevCerts::Ensure(dir_.path(), &certs, &error)) << error.toStdString();
    // The peer serves with the certificates just made, and the client is given the matching CA
    // file below; without it the TLS handshake would be refused.
    peer_ = std::make_unique<RawPeer>(certs);
    API::RunSettings settings;
    // Goes through the same option parsing that checks the server address elsewhere, so the peer's
    // address has to be an https one without a path.
    ASSERT_TRUE(API::RunSettingsFromOptions(peer_->url(), certs.caCert, &settings, &error))
        << error.toStdString();
    api_.configure(settings);
  }
  QTemporaryDir dir_;
  std::unique_ptr<RawPeer> peer_;
  API api_;
};

TEST_F(ApiWireFormatTest, EveryOperationSendsItsPathFieldsAndEncoding) {
  // The version request carries the client's own device and version, not the arguments of the
  // operation. MakeAid is called with "ios" and "1.2.3", yet the request before it must still say
  // android and the application's version.
  const QByteArray versionBody = "device=android&version=" + API::ApplicationVersion().toUtf8();
  for (const WireCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The count below is per operation, so requests of the previous row must not remain.
    peer_->requests.clear();
    bool done = false;
    c.call(api_, [&done] { done = true; });
    ASSERT_TRUE(nettest::RunUntil([&] { return done; }));
    // CheckToken and AppVersion are the two rows that go out alone. AppVersion uses the version
    // path itself, but with the caller's "9.9.9".
    const size_t expected = c.gated ? 2 : 1;
    // Stops the test on a mismatch, because the checks below index into the list. The exact count
    // also catches a request that is sent twice.
    ASSERT_EQ(peer_->requests.size(), expected);
    if (c.gated) {
      EXPECT_EQ(peer_->requests[0].path, QByteArray("/api/version/"));
      EXPECT_EQ(peer_->requests[0].body, versionBody);
    }
    // The operation's own request is the last one: the second after a version request, or the only
    // one for an ungated row.
    const RawRequest& r = peer_->requests.back();
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path, QByteArray(c.path));
    EXPECT_EQ(r.body, c.body);
    // Compares the start only, so a parameter such as a charset may follow the type.
    EXPECT_TRUE(r.contentType.startsWith("application/x-www-form-urlencoded")) << r.contentType.constData();
  }
}

// Looks at the same escaping from the receiving side: the body is decoded, and the session must
// come back unchanged as one field.
TEST_F(ApiWireFormatTest, ValueWithFormDelimitersArrivesAsOneField) {
  bool done = false;
  api_.News(kSession, [&](const API::Response&) { done = true; });
  ASSERT_TRUE(nettest::RunUntil([&] { return done; }));
  // News sends a version request first; back() then picks the News request, and calling it on an
  // empty list would be undefined.
  ASSERT_FALSE(peer_->requests.empty());
  const auto fields = DecodeForm(peer_->requests.back().body);
  // If the & in the session were sent bare, the decoder would find two fields here.
  ASSERT_EQ(fields.size(), 1);
  EXPECT_EQ(fields[0].first, QStringLiteral("session_id"));
  EXPECT_EQ(fields[0].second, kSession);
}

}  // namespace
