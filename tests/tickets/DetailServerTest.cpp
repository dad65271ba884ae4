// The detail scene against the development server on loopback HTTPS, with
// its layout and the application's own wiring: a short stay in the
// background only checks the seats, a long one reloads, and a companion
// ticket taken back on another device leads back to Top.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "entrance/EntranceScenes.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "platform/AppLifecycle.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SampleServer.h"
#include "support/SceneHarness.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"

namespace {

using sample::kDemoTel;
const QString kFriendTel = QStringLiteral("08011112222");

class DetailServer : public sample::SampleServerTest {
 protected:
  void SetUp() override {
    SampleServerTest::SetUp();
    if (HasFatalFailure()) return;

    AddTicketScenes();
    AddEntranceScenes();
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app")));
    auto& info = AppInfo::instance();
    info.LoginTel = kDemoTel;
    info.SessionId = server_->Service().IssueSession(kDemoTel);
    info.IsDisplayedDetailHint = true;
    ScreenTop::ResetStaticVar();
    ScreenTop::AppAtStart = false;
    SceneHarness::Options h;
    h.withWindow = true;
    h.recordingScreens = false;
    h.sessionId = info.SessionId;
    harness_ = std::make_unique<SceneHarness>(h);
    AppWiring::Wire(harness_->sc(), DeviceProfile{});
    harness_->clock().setNow(QDateTime::currentDateTime());
    ASSERT_NE(harness_->window(), nullptr);
    harness_->Start();
    harness_->Step(100);
    // The lists as the top screen fetched them.
    bool fetched = false;
    API::instance().GetTicketData(false, [&](const API::Response&) { fetched = true; });
    ASSERT_TRUE(settle([&] { return fetched; }));
  }
  void TearDown() override {
    harness_.reset();
    ScreenTop::ResetStaticVar();
    AppInfo::Unload();
    SampleServerTest::TearDown();
  }
  bool settle(const std::function<bool()>& done) {
    const bool ok = nettest::RunUntil(done);
    harness_->Step(64);
    return ok;
  }
  QStringList actions() const {
    QStringList out;
    // The completion image of the opened ticket downloads in the background
    // whenever it likes; it is not part of what a return asks for.
    for (const auto& r : server_->Requests())
      if (r.action != QLatin1String("version") && r.action != QLatin1String("ticket/completion_img")) out << r.action;
    return out;
  }
  bool loading() const { return harness_->sc().popupStack->currentLoadingScreen() != nullptr; }
  ScreenDetail* open(const QString& reservationNo) {
    AppInfo::instance().CurrentTicket = AppInfo::instance().FindTicket(reservationNo);
    if (!AppInfo::instance().CurrentTicket) return nullptr;
    harness_->sc().ChangeScene(MarouScene::Detail, false, true, true);
    harness_->Transition();
    auto* d = qobject_cast<ScreenDetail*>(harness_->sc().SceneCurrentRT()->screen());
    if (!d || !settle([&] { return !d->Instanced1stCheatCheck && !loading(); })) return nullptr;
    return d;
  }
  void awayFor(qint64 minutes) {
    AppLifecycle::instance().ReportPause(true);
    harness_->clock().sleep(minutes * 60 * 1000);
    AppLifecycle::instance().ReportPause(false);
  }

  std::unique_ptr<SceneHarness> harness_;
};

TEST_F(DetailServer, ShortAbsenceChecksTheSeatsOnlyALongOneReloads) {
  ScreenDetail* d = open(QStringLiteral("S1001"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->people()->count(), 3);
  server_->ClearRequests();
  awayFor(10);
  nettest::Drain();
  harness_->Step(100);
  EXPECT_EQ(actions(), QStringList());
  awayFor(30);
  ASSERT_TRUE(settle([&] { return actions().contains(QStringLiteral("ticket/list/unused")) && !loading(); }));
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Detail);
  EXPECT_EQ(d->people()->count(), 3);
}

TEST_F(DetailServer, CompanionTicketTakenBackElsewhereLeadsBackToTop) {
  ScreenDetail* d = open(QStringLiteral("S1006"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->people()->count(), 3);  // the seats the friend handed over
  // On the friend's phone: the hand-overs are cancelled before they were received.
  const QString friendSession = server_->Service().IssueSession(kFriendTel);
  for (const char* seat : {"S1006002", "S1006003", "S1006004"}) {
    FormArgs cancel{{QStringLiteral("session_id"), friendSession},
                    {QStringLiteral("invitation_reservation_no"), QString::fromLatin1(seat)}};
    ASSERT_EQ(
        server_->Service().Handle(QStringLiteral("ticket/fellow/cancel"), cancel).value("status_cd").toInt(),
        200);
  }
  d->Reload(true);
  ASSERT_TRUE(settle([&] { return !loading() && harness_->sc().CurrentScene() == MarouScene::Top; }));
  harness_->Transition();
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Top);
  EXPECT_EQ(AppInfo::instance().FindTicket(QStringLiteral("S1006")), nullptr);
}

}  // namespace
