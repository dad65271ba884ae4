// The bar that says the network is gone, on the real Top screen: it follows
// the device's reachability within a second, moves the content down by its
// height, and is checked again at once on the return from the background.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "net/NetworkCheckController.h"
#include "platform/AppLifecycle.h"
#include "support/ShellHarness.h"
#include "ui/HamburgerMenu.h"
#include "ui/MarouScreen.h"

namespace {

// A test changes the device's network with SetNetwork and then lets time pass with Step, because
// the bar reacts to a check and not to the change itself.
class NetworkBar : public testing::Test {
 protected:
  void SetUp() override {
    ShellHarness::Options o;
    // Starts with a network so that the bar is hidden and restY_ below records the header's place
    // without it.
    o.profile.network = QStringLiteral("local");
    shell_ = std::make_unique<ShellHarness>(o);
    ASSERT_TRUE(shell_->window());
    screen_ = qobject_cast<MarouScreen*>(shell_->sc().SceneCurrentRT()->item());
    ASSERT_NE(screen_, nullptr);
    bar_ = screen_->header->findChild<QQuickItem*>(QStringLiteral("CheckBar"));
    ASSERT_NE(bar_, nullptr);
    restY_ = screen_->header->y();
  }
  // Puts the network back while the shell still lives: the controller is a singleton, so a test
  // that ended on "none" could affect the next one.
  void TearDown() override { SetNetwork(QStringLiteral("local")); }

  // Copies the whole profile and changes one field, so the other device settings stay as they
  // were.
  void SetNetwork(const QString& network) {
    DeviceProfile p = shell_->h().platform().profile();
    p.network = network;
    shell_->h().platform().setProfile(p);
  }

  std::unique_ptr<ShellHarness> shell_;
  MarouScreen* screen_ = nullptr;
  QQuickItem* bar_ = nullptr;
  double restY_ = 0;
};

}  // namespace

TEST_F(NetworkBar, AppearsWithinASecondOfLosingTheNetworkAndGoesWhenItReturns) {
  auto& controller = NetworkCheckController::instance();
  EXPECT_FALSE(bar_->isVisible());
  EXPECT_EQ(controller.BarHeight, 0);
  SetNetwork(QStringLiteral("none"));
  shell_->Step(500);
  // No regular check has come after 500 ms; the next step makes it 500 + 520 = 1020 ms, just past
  // the one-second mark.
  EXPECT_FALSE(bar_->isVisible());
  shell_->Step(520);
  EXPECT_TRUE(bar_->isVisible());
  EXPECT_EQ(controller.BarHeight, NetworkCheckController::BAR_HEIGHT);
  EXPECT_DOUBLE_EQ(screen_->header->y(), restY_ + NetworkCheckController::BAR_HEIGHT);
  shell_->Screenshot(QStringLiteral("network_bar"));

  // A carrier network is a network.
  SetNetwork(QStringLiteral("carrier"));
  shell_->Step(1020);
  EXPECT_FALSE(bar_->isVisible());
  EXPECT_DOUBLE_EQ(screen_->header->y(), restY_);
}

TEST_F(NetworkBar, AnUnchangedNetworkDoesNotLayTheScreenOutAgain) {
  QSignalSpy layouts(screen_, &MarouScreen::safeAreaApplied);
  shell_->Step(5000);
  EXPECT_EQ(layouts.count(), 0);
  // Five seconds span several checks, yet the loss is one change and may lay the screen out only
  // once.
  SetNetwork(QStringLiteral("none"));
  shell_->Step(5000);
  EXPECT_EQ(layouts.count(), 1);
}

TEST_F(NetworkBar, TheReturnFromTheBackgroundChecksAtOnce) {
  shell_->Step(900);  // just before the next regular check
  AppLifecycle::instance().ReportPause(true);
  SetNetwork(QStringLiteral("none"));
  // No Step follows, so the bar has to show within this call; the regular check would still be
  // about 100 ms away.
  AppLifecycle::instance().ReportPause(false);
  EXPECT_TRUE(bar_->isVisible());
}

TEST_F(NetworkBar, TheMenuMovesDownByTheBar) {
  SetNetwork(QStringLiteral("none"));
  shell_->Step(1020);
  HamburgerMenu* menu = HamburgerMenu::ShowMenu(true);
  ASSERT_NE(menu, nullptr);
  // A negative height counts as 0, so the expected shift is at least the bar's own height.
  const double statusBar = std::max(0.0, double(shell_->sc().statusBarHeight));
  EXPECT_DOUBLE_EQ(menu->barShift(), statusBar + NetworkCheckController::BAR_HEIGHT);
}
