// The client wired into the scene controller: a blocked version hides the
// loading overlay and shows the version notice in the popup stack, every
// version answer sets the server clock, and a wrong device clock shows its
// dialog there.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "NetTestSupport.h"
#include "app/ApiWiring.h"
#include "core/PinoDateTime.h"
#include "core/PopupStack.h"
#include "core/ScreenInfo.h"
#include "core/ServerClock.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"

using nettest::RunUntil;

namespace {

// Binds a controller from the scene harness to the development server's client. stack_ points at
// the popup stack installed in that controller and is not owned here.
class ApiSceneWiringTest : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    harness_ = std::make_unique<SceneHarness>();
    stack_ = &PopupStack::Install(harness_->sc());
    ApiWiring::Install(harness_->sc(), *api_);
  }
  void TearDown() override {
    // The harness goes first because its controller was wired with a reference to the client that
    // the base fixture works with.
    harness_.reset();
    DevServerTest::TearDown();
  }
  std::unique_ptr<SceneHarness> harness_;
  PopupStack* stack_ = nullptr;
};

TEST_F(ApiSceneWiringTest, BlockedVersionShowsTheNoticeAndHidesLoading) {
  server_->Service().SetVersionStatus(2, QStringLiteral("最新版にしてください"));
  stack_->ShowLoadingScreen();
  int calls = 0;
  api_->News(DemoSession(), [&](const API::Response&) { ++calls; });
  ASSERT_TRUE(RunUntil([&] { return stack_->VisiblePopup() != nullptr; }));
  // The popup ends the wait, so the drain comes before the count is read: a callback arriving just
  // behind the popup would still be counted.
  nettest::Drain();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(stack_->currentLoadingScreen(), nullptr);
  auto* notice = qobject_cast<ScreenInfo*>(stack_->VisiblePopup());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->message(), QStringLiteral("最新版にしてください"));
  EXPECT_TRUE(notice->primaryVisible()) << "status 2 offers the store";
  EXPECT_FALSE(notice->closeVisible());
}

TEST_F(ApiSceneWiringTest, VersionAnswerSetsTheServerClock) {
  ServerClock* clock = harness_->sc().serverClock;
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->IsLocalTimeCorrect(), PinoEnums::Fairness::UNKNOWN);
  // -1 means that no answer has come yet; any real status ends the wait.
  int status = -1;
  api_->News(DemoSession(), [&](const API::Response& r) { status = r.status_cd; });
  ASSERT_TRUE(RunUntil([&] { return status != -1; }));
  EXPECT_FALSE(PinoDateTime::IsMinValue(clock->_ServerTime));
  // The harness's device clock is far from the server's real time: the
  // check refuses with the wrong-clock dialog in the popup stack.
  harness_->clock().setNow(clock->ServerTime().addSecs(3600));
  bool negative = false;
  clock->TimeFairAndDo([] { FAIL() << "an hour off is not fair"; }, [&] { negative = true; });
  auto* dialog = qobject_cast<ScreenInfo*>(stack_->VisiblePopup());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(clock->ShowingCheatTimePopup);
  EXPECT_TRUE(dialog->closeVisible());
}

}  // namespace

TEST_F(ApiSceneWiringTest, SceneControllerRefreshFetchesTheTicketListsThroughTheClient) {
  QTemporaryDir data;
  // AppInfo is shared by the whole process. Unloading it before the directory changes makes the
  // next instance() start from the temporary directory.
  AppInfo::Unload();
  AppInfo::SetDataDir(data.filePath(QStringLiteral("files")));
  AppInfo::instance().LoginTel = QString::fromLatin1(DevService::DemoTel);
  AppInfo::instance().SessionId = DemoSession();
  struct Case {
    bool used;
    const char* action;
  };
  for (const Case& c : {Case{false, "ticket/list/unused"}, Case{true, "ticket/list/used"}}) {
    // Without clearing, a request left from the first round could satisfy the check of the second.
    server_->ClearRequests();
    int status = -1;
    harness_->sc().UpdateData(c.used, [&](int s) { status = s; });
    ASSERT_TRUE(RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(RequestedActions().contains(QString::fromLatin1(c.action)));
  }
  EXPECT_FALSE(AppInfo::instance().AvailableTickets.isEmpty());
  EXPECT_EQ(stack_->currentLoadingScreen(), nullptr);
  // Unloads while the temporary directory still exists; QTemporaryDir removes it when the test
  // returns.
  AppInfo::Unload();
}
