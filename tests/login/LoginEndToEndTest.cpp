// The Android sign-in from outside: the app with the desktop device and the
// simulated phone network, the development server sending the real SMS. What
// the server received is checked against the protocol, the state file read
// back, and every log line of the run searched for the secrets.
#include "LoginFixture.h"

#include <QUrlQuery>

#include "app/LoginWiring.h"
#include "login/ScreenLoginSmsAndroid.h"
#include "platform/DesktopNativePlugin.h"

using namespace loginfx;

namespace {

QStringList* g_lines = nullptr;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (g_lines) *g_lines << msg;
  if (g_previous) g_previous(type, context, msg);
}

// Every message of the run, for as long as it lives.
struct LogCapture {
  QStringList lines;
  LogCapture() {
    g_lines = &lines;
    g_previous = qInstallMessageHandler(capture);
  }
  ~LogCapture() {
    qInstallMessageHandler(g_previous);
    g_lines = nullptr;
  }
};

QUrlQuery Form(const DevRecordedRequest& r) {
  return QUrlQuery(QString::fromUtf8(r.body));
}

}  // namespace

class LoginEndToEnd : public LoginScene {};

TEST_F(LoginEndToEnd, TheAndroidPathSendsWhatTheProtocolSaysAndLogsNoSecret) {
  LogCapture log;
  QStringList& lines = log.lines;

  SceneHarness::Options o;
  o.withWindow = true;
  o.recordingScreens = false;
  h_ = std::make_unique<SceneHarness>(o);
  DesktopNativePlugin device;  // the simulated phone's own SMS retriever
  NativePlugin::install(&device);
  AppInfo::instance().IsDisplayedLoginTutorialSMS = true;
  AppWiring::Wire(sc(), o.profile);
  LoginWiring::InstallDevPhoneNetwork();
  QObject::connect(&sc(), &ScreenController::logWritten, [&](const QString& l) { lines << l; });
  h_->Start();
  ASSERT_TRUE(Settle()) << Actions().join(' ').toStdString();

  auto* s = Screen<ScreenLoginSmsAndroid>();
  ASSERT_TRUE(s);
  s->SendTapped();
  ASSERT_TRUE(Until([&] { return Dialog() != nullptr; }))
      << Actions().join(' ').toStdString() << " send " << s->sendEnabled() << " tel " << s->thisTelNum.toStdString()
      << " popup " << (popups().VisiblePopup() ? popups().VisiblePopup()->metaObject()->className() : "none");
  Dialog()->PrimaryTapped();
  // The server sends the SMS; the device's retriever fetches it and the screen signs in.
  ASSERT_TRUE(Until([&] { return s->nextEnabled(); }, 30000));
  s->Next();
  ASSERT_TRUE(Until([&] { return sc().CurrentScene() == MarouScene::Top && !ScreenController::SceneChanging; }));
  Settle();

  QString aid, code;
  bool sawAid = false, sawPrepare = false, sawLogin = false;
  for (const auto& r : server_->Requests()) {
    const QUrlQuery form = Form(r);
    if (r.action == QLatin1String("makeAid")) {
      EXPECT_EQ(form.queryItemValue("device"), "android");
      sawAid = true;
    } else if (r.action == QLatin1String("user/makeSmsAuthAndroid")) {
      aid = form.queryItemValue("aid");
      EXPECT_EQ(form.queryItemValue("tel"), kDemoTel) << "the number as digits";
      sawPrepare = true;
    } else if (r.action == QLatin1String("user/loginAndroid")) {
      code = form.queryItemValue("onetime_cd");
      sawLogin = true;
    }
  }
  ASSERT_TRUE(sawAid && sawPrepare && sawLogin);
  EXPECT_EQ(code.size(), 6);

  AppInfo::Unload();  // read the state file back
  const auto& info = AppInfo::instance();
  EXPECT_EQ(info.LoginTel, kDemoTel);
  EXPECT_EQ(info.aid, aid);
  const QString session = info.SessionId;
  ASSERT_FALSE(session.isEmpty());

  DesktopNativePlugin::SetSmsInbox({});
  ASSERT_FALSE(lines.isEmpty());
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(code)) << "the one-time code in: " << line.toStdString();
    EXPECT_FALSE(line.contains(session)) << "the session id in: " << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("認証コード"))) << "the SMS text in: " << line.toStdString();
  }
  h_.reset();
  NativePlugin::install(nullptr);
}
