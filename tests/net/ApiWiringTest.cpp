// The client's run settings and its wiring into the stored state: the
// start-up fetch of the error texts and the account deletion, against the
// development server.
#include <gtest/gtest.h>

#include <QDir>

#include "NetTestSupport.h"
#include "app/ApiWiring.h"
#include "net/SecretMask.h"
#include "store/AppInfo.h"

using nettest::RunUntil;

namespace {

TEST(ApiRunSettings, ServerOptionAcceptsOnlyHttpsHosts) {
  struct Row {
    const char* url;
    bool accepted;
    const char* host;
  };
  for (const Row row :
       {Row{"https://127.0.0.1:8443", true, "https://127.0.0.1:8443"},
        Row{"https://dev.example.jp/", true, "https://dev.example.jp"},
        Row{"http://127.0.0.1:8080", false, ""}, Row{"ftp://example.jp", false, ""},
        Row{"127.0.0.1:8443", false, ""}, Row{"https://", false, ""},
        Row{"https://user:pw@example.jp", false, ""}, Row{"https://example.jp/api/", false, ""},
        Row{"https://example.jp?x=1", false, ""}}) {
    API::RunSettings settings;
    QString error;
    // The CA file is left empty, which is allowed, so the outcome depends on the address alone.
    const bool ok = API::RunSettingsFromOptions(QString::fromLatin1(row.url), {}, &settings, &error);
    EXPECT_EQ(ok, row.accepted) << row.url;
    if (ok) {
      EXPECT_EQ(settings.host, QString::fromLatin1(row.host));
    } else {
      // The message has to name https, so that whoever passed the option can see which form is
      // expected.
      EXPECT_TRUE(error.contains(QStringLiteral("https"))) << error.toStdString();
    }
  }
}

// The address stays empty throughout, which the last call shows to be acceptable; the two refusals
// therefore come from the CA file.
TEST(ApiRunSettings, CaCertMustBeAReadablePemFile) {
  QTemporaryDir dir;
  const QString notPem = dir.filePath(QStringLiteral("not.pem"));
  QFile f(notPem);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello");
  // Closing writes the buffered text out before the file is opened again by its name.
  f.close();
  API::RunSettings settings;
  QString error;
  EXPECT_FALSE(API::RunSettingsFromOptions({}, notPem, &settings, &error));
  EXPECT_FALSE(
      API::RunSettingsFromOptions({}, dir.filePath(QStringLiteral("missing.pem")), &settings, &error));
  DevCertPaths certs;
  ASSERT_TRUE(DevCerts::Ensure(dir.path(), &certs, &error));
  ASSERT_TRUE(API::RunSettingsFromOptions({}, certs.caCert, &settings, &error));
  EXPECT_EQ(settings.trust.extraCaCertificates.size(), 1);
  EXPECT_FALSE(settings.trust.onlyExtra) << "trusted in addition to the system's";
  // With no server option the host stays empty instead of being filled with a default.
  EXPECT_TRUE(settings.host.isEmpty());
}

TEST(ApiEndpoint, HostsAreHttpsAndBaseUrlEndsInApi) {
  for (const auto e : {API::EServerEndpoint::DEV, API::EServerEndpoint::STG, API::EServerEndpoint::PRODUCTION,
                       API::EServerEndpoint::TEST})
    EXPECT_TRUE(API::HostOf(e).startsWith(QStringLiteral("https://")));
  API api;
  // An unconfigured client builds its base address from the host of its endpoint.
  EXPECT_EQ(api.BASEURL(), api.HOST() + QStringLiteral("/api/"));
  API::RunSettings settings;
  settings.host = QStringLiteral("https://127.0.0.1:9");
  // A configured host replaces the endpoint's host, with its port kept.
  api.configure(settings);
  EXPECT_EQ(api.BASEURL(), QStringLiteral("https://127.0.0.1:9/api/"));
}

// Masking works in two ways: by key inside JSON text, and by value in free text once the secrets
// are known from the sent fields or from the answer.
TEST(SecretMask, MasksSecretKeysAndQuotedSecretValues) {
  struct Row {
    const char* text;
    const char* expected;
  };
  // Spacing around the colon is preserved, and an escaped quote does not end a value: t\"x is
  // masked whole, with no x left behind. Keys such as tel and aid keep their values.
  for (const Row row :
       {Row{R"({"data":{"session_id":"abc123","tel":"0901"}})",
            R"({"data":{"session_id":"***","tel":"0901"}})"},
        Row{R"({"token" : "t\"x","passcode":"123456"})", R"({"token" : "***","passcode":"***"})"},
        Row{R"({"accident_passcode":"4649","auth_num":"777"})",
            R"({"accident_passcode":"***","auth_num":"***"})"},
        Row{R"({"news":[],"aid":"A1"})", R"({"news":[],"aid":"A1"})"}}) {
    EXPECT_EQ(SecretMask::Masked(QString::fromUtf8(row.text)), QString::fromUtf8(row.expected)) << row.text;
  }
  // The text below has no keys to go by. The value of session_id is looked up in the sent fields
  // and masked where it occurs, while the value of tel stays readable.
  const FormArgs sent{{QStringLiteral("session_id"), QStringLiteral("sid-9")},
                      {QStringLiteral("tel"), QStringLiteral("0901")}};
  EXPECT_EQ(SecretMask::Masked(QStringLiteral("failed for sid-9 at 0901"), sent),
            QStringLiteral("failed for *** at 0901"));
  // Nothing was sent here; the secret is taken from the answer body passed as the third argument.
  EXPECT_EQ(SecretMask::Masked(QStringLiteral("handler saw abc123"), {},
                               QStringLiteral(R"({"session_id":"abc123"})")),
            QStringLiteral("handler saw ***"));
}

// Points the process-wide AppInfo at a directory of the test's own and undoes this afterwards, so
// that stored values do not pass from one test to the next.
class ApiStateWiringTest : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app")));
    QDir().mkpath(dir_.filePath(QStringLiteral("app")));
  }
  void TearDown() override {
    // The seams set by a test capture its local variables by reference. Those are gone by now, so
    // the seams must be cleared before anything can call them.
    AppInfo::seams() = AppInfo::Seams{};
    AppInfo::Unload();
    DevServerTest::TearDown();
  }
};

// Covers the three cases of the merge: 312 is held and sent, so it is replaced; 327 is only sent,
// so it is added; 500 is only held, so it stays.
TEST_F(ApiStateWiringTest, ErrorTextsFromTheServerReplaceHeldOnes) {
  AppInfo& info = AppInfo::instance();
  info.ErrorMessageTexts[312] = QStringLiteral("old text");
  info.ErrorMessageTexts[500] = QStringLiteral("kept");
  ApiWiring::LoadErrorMessageTexts(*api_, info);
  // The load reports no completion to this test, so the change of text 312 serves as the signal.
  ASSERT_TRUE(RunUntil([&] { return info.ErrorMessageTexts.value(312) != QStringLiteral("old text"); }));
  EXPECT_EQ(info.ErrorMessageTexts.value(312),
            QStringLiteral("このチケットは既に入場済みです（サーバー文言）"));
  EXPECT_EQ(info.ErrorMessageTexts.value(327), QStringLiteral("現在は入場時間外です（サーバー文言）"));
  EXPECT_EQ(info.ErrorMessageTexts.value(500), QStringLiteral("kept"));
}

TEST_F(ApiStateWiringTest, FailedErrorTextFetchChangesNothing) {
  ASSERT_TRUE(server_->SetFault(QStringLiteral("error_msg"), QStringLiteral("http:503")));
  AppInfo& info = AppInfo::instance();
  info.ErrorMessageTexts[312] = QStringLiteral("old text");
  ApiWiring::LoadErrorMessageTexts(*api_, info);
  ASSERT_TRUE(RunUntil([&] { return RequestedActions().contains(QStringLiteral("error_msg")); }));
  // The request reaching the server does not mean that the client has seen the 503. This waits up
  // to 5000 ms for a log entry before the texts are checked.
  nettest::RunUntil([&] { return !logs_.empty(); }, 5000);
  EXPECT_EQ(info.ErrorMessageTexts.value(312), QStringLiteral("old text"));
  // One entry means that nothing was added. value() does not insert a missing key, so the check
  // above leaves the size alone.
  EXPECT_EQ(info.ErrorMessageTexts.size(), 1);
}

TEST_F(ApiStateWiringTest, AccountDeletionReachesTheServerAndSignsOut) {
  AppInfo& info = AppInfo::instance();
  // Kept in a local because deletion empties info.SessionId, and the last step needs the old
  // session again.
  const QString session = DemoSession();
  info.Set(QString::fromLatin1(DevService::DemoTel), session, QStringLiteral("A1"));
  int shownError = -1;
  bool toLogin = false;
  bool loadingHidden = false;
  // Confirms at once, in place of a dialog, so the deletion goes ahead within the call.
  AppInfo::seams().confirmDeleteAccount = [](std::function<void()> onConfirm) { onConfirm(); };
  AppInfo::seams().showError = [&](int code) { shownError = code; };
  AppInfo::seams().changeToSmsLogin = [&] { toLogin = true; };
  AppInfo::seams().hideLoading = [&] { loadingHidden = true; };
  ApiWiring::InstallStoreSeams(*api_);
  info.DeleteAccount();
  // Hiding the loading display is taken as the end of the flow; the signed-out state is read only
  // after it.
  ASSERT_TRUE(RunUntil([&] { return loadingHidden; }));
  EXPECT_EQ(shownError, -1);
  EXPECT_TRUE(toLogin);
  EXPECT_TRUE(info.SessionId.isEmpty());
  const auto requests = server_->Requests();
  // The version request comes first and the deletion second, hence index 1 below.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].action, QStringLiteral("user/deleteUserInfo"));

  // The old session is gone on the server as well.
  int status = -1;
  api_->News(session, [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 311);
}

}  // namespace

namespace {

// Saves through the overload without a customer argument, which takes the stored form, then reads
// the record back from the server.
TEST_F(ApiStateWiringTest, CustomerDataIsSentFromTheStoredFormAndReadBack) {
  AppInfo& info = AppInfo::instance();
  // A reference, so the assignments below fill the stored form itself and not a copy.
  API::CustomerDat& c = info.CustomerDat;
  c.last_name = QStringLiteral("山田");
  c.first_name = QStringLiteral("花子");
  c.last_name_kana = QStringLiteral("ヤマダ");
  c.first_name_kana = QStringLiteral("ハナコ");
  c.sex = 2;
  c.birthday = QStringLiteral("1990-01-02");
  // The + makes the round trip meaningful: sent unescaped, it would be decoded as a space.
  c.email = QStringLiteral("hanako+1@example.jp");
  c.postcode = QStringLiteral("1000001");
  c.prefecture = QStringLiteral("東京都");
  c.city = QStringLiteral("千代田区");
  c.town_address = QStringLiteral("千代田1-1");
  c.building = QStringLiteral("");
  const QString session = DemoSession();
  int saved = -1;
  api_->CustormerDataSave(session, [&](const API::Response& r) { saved = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return saved != -1; }));
  ASSERT_EQ(saved, 200);
  // Empty until the callback runs, which separates no answer from an answer with default values.
  std::optional<API::ResponseCD> back;
  api_->CustormerDataGet(session, [&](const API::ResponseCD& r) { back = r; });
  ASSERT_TRUE(RunUntil([&] { return back.has_value(); }));
  EXPECT_EQ(back->status_cd, 200);
  EXPECT_EQ(back->data.last_name, c.last_name);
  EXPECT_EQ(back->data.email, c.email);
  EXPECT_EQ(back->data.sex, 2);
  EXPECT_EQ(back->data.town_address, c.town_address);
}

}  // namespace

TEST(SecretMask, ALongAnswerIsCutBeforeMaskingAndNoPieceOfASecretIsLeft) {
  // A long answer that is no JSON, with a secret before and across the cut.
  const QString secretEarly = QStringLiteral("early-secret-value");
  const QString secretAtCut = QStringLiteral("secret-cut-in-half-0123456789");
  QByteArray body = QByteArray("{\"session_id\":\"") + secretEarly.toUtf8() + "\",\"x\":\"";
  // Pads the body to 20 characters short of the limit. The 11 characters that open the token field
  // follow, so the secret starts 9 before the limit and the cut leaves only "secret-cu" of it,
  // without a closing quote.
  body += QByteArray(SecretMask::MaxLoggedChars - body.size() - 20, 'a');
  body += QByteArray("\",\"token\":\"") + secretAtCut.toUtf8() + "\"";
  body += QByteArray(200000, 'b');  // and no closing brace
  ASSERT_GT(body.size(), SecretMask::MaxLoggedChars);
  const QString excerpt = SecretMask::MaskedExcerpt(QString::fromUtf8(body));
  // The 40 extra characters leave room for the closing note on how much was dropped.
  EXPECT_LE(excerpt.size(), SecretMask::MaxLoggedChars + 40);
  EXPECT_FALSE(excerpt.contains(secretEarly));
  // No piece of the secret the cut fell into is left either.
  EXPECT_FALSE(excerpt.contains(secretAtCut.left(4))) << excerpt.right(60).toStdString();
  EXPECT_TRUE(excerpt.endsWith(QStringLiteral("more characters)")));

  // A secret that was sent and is cut in half at the end.
  const FormArgs sent{{QStringLiteral("session_id"), QStringLiteral("sess-ABCDEFGHIJ")}};
  // The limit of 17 keeps ten x and the first seven characters of the session, "sess-AB". A search
  // for the whole value would miss that piece, so a secret's beginning at the cut has to be
  // recognised too.
  const QString cutSent = SecretMask::MaskedExcerpt(QStringLiteral("xxxxxxxxxxsess-ABCDEFGHIJ tail"), sent, 17);
  EXPECT_FALSE(cutSent.contains(QStringLiteral("sess-AB"))) << cutSent.toStdString();
}
