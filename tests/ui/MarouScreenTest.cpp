/*
 * Checks how a screen moves its head and foot elements for the safe-area insets and the bars at
 * the top, and that showing it scrolls its list back. A fixture builds the screen from inline QML,
 * with insets from a fixed source and time from a manual clock. Insets and bar heights are shared
 * by the whole process, so they are reset before and after each fixture test. The first layout
 * after the insets are forgotten waits a frame, so the clock must advance before positions are
 * read; once they are known, a layout applies at once.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QSignalSpy>

#include <memory>

#include "support/ManualClock.h"
#include "ui/MarouScreen.h"
#include "ui/SafeAreaEnvironment.h"
#include "ui/SafeAreaPlatform.h"

namespace {

// A screen with one plain and one stretched element at each edge, a scroll area
// and no footer.
constexpr const char* kScreen = R"(
import QtQuick
import Tessera.Behaviour as B
B.MarouScreen {
  id: s
  width: 750; height: 1334
  property alias plainHead: plainHead
  property alias fillHead: fillHead
  property alias plainFoot: plainFoot
  property alias fillFoot: fillFoot
  property alias list: list
  scroll: list
  safeAreaHeaders: [plainHead, fillHead]
  safeAreaFooters: [plainFoot, fillFoot]
  Item { id: plainHead; y: 20; height: 100; width: 750 }
  Item { id: fillHead; anchors.fill: parent; anchors.topMargin: 120; anchors.bottomMargin: 30 }
  Item { id: plainFoot; y: 1200; height: 100; width: 750 }
  Item { id: fillFoot; anchors.fill: parent; anchors.bottomMargin: 5 }
  Flickable { id: list; width: 750; height: 600; contentHeight: 5000 }
}
)";

class MarouScreenLayout : public testing::Test {
 protected:
  // The insets are forgotten and the fixed source installed before the screen is created, so
  // nothing left by an earlier test can reach its layout.
  void SetUp() override {
    SafeAreaEnvironment::ForgetInsets();
    SafeAreaEnvironment::SetBarHeights(0, 0);
    SafeAreaPlatform::install(&insets_);
    QQmlComponent component(&engine_);
    component.setData(kScreen, QUrl());
    root_.reset(qobject_cast<MarouScreen*>(component.create()));
    ASSERT_TRUE(root_) << component.errorString().toStdString();
  }
  // The platform holds the address of a member of this fixture, so it must be taken out before the
  // fixture is destroyed.
  void TearDown() override {
    SafeAreaPlatform::install(nullptr);
    SafeAreaEnvironment::ForgetInsets();
    SafeAreaEnvironment::SetBarHeights(0, 0);
  }
  QQuickItem* item(const char* name) { return qvariant_cast<QQuickItem*>(root_->property(name)); }
  // Reads through QQmlProperty because a plain property lookup does not resolve a dotted name such
  // as anchors.topMargin.
  double margin(const char* name, const char* which) {
    return QQmlProperty::read(item(name), QStringLiteral("anchors.%1").arg(which)).toDouble();
  }
  // Lays out and runs the frame the first layout waits for.
  void layOut() {
    root_->SetupSafeAreaLayout();
    clock_->advance(16);
  }

  ManualClockScope clock_;
  FixedSafeArea insets_{44, 34};  // no window: one pixel per unit
  QQmlEngine engine_;
  // Declared after the engine, so the screen is destroyed first, while its engine still exists.
  std::unique_ptr<MarouScreen> root_;
};

}  // namespace

// The shift is the inset plus the bar: 20 + 44 + 40 puts the plain head at 104, and the stretched
// one gets a top margin of 204. With the bar gone they return to 64 and 164.
TEST_F(MarouScreenLayout, NetworkBarPushesHeadersDownAndHidingItReturnsThem) {
  SafeAreaEnvironment::SetBarHeights(40, 0);
  layOut();
  EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20 + 44 + 40);
  EXPECT_DOUBLE_EQ(margin("fillHead", "topMargin"), 120 + 44 + 40);
  SafeAreaEnvironment::SetBarHeights(0, 0);
  root_->SetupSafeAreaLayout();
  EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20 + 44);
  EXPECT_DOUBLE_EQ(margin("fillHead", "topMargin"), 120 + 44);
  root_->SetupSafeAreaLayout();  // applying again does not move them further
  EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20 + 44);
}

TEST_F(MarouScreenLayout, TwoVisibleBarsShiftByTheTallerOneOnly) {
  struct Case {
    double network, accident, expectedShift;
  };
  // All cases run on one screen, so each shift must count from the resting position and not from
  // the last one. For 40 and 60 the head lands at 20 + 44 + 60 = 124, not at 164.
  for (const Case& c : {Case{40, 60, 60}, Case{70, 60, 70}, Case{0, 50, 50}}) {
    SafeAreaEnvironment::SetBarHeights(c.network, c.accident);
    layOut();
    EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20 + 44 + c.expectedShift) << c.network << "/" << c.accident;
  }
}

// A plain foot moves up to 1166, while a stretched one has its bottom margin grow from 5 to 39.
TEST_F(MarouScreenLayout, FootersRiseAboveTheBottomInset) {
  layOut();
  EXPECT_DOUBLE_EQ(item("plainFoot")->y(), 1200 - 34);
  EXPECT_DOUBLE_EQ(margin("fillFoot", "bottomMargin"), 5 + 34);
  EXPECT_DOUBLE_EQ(margin("fillHead", "bottomMargin"), 30);  // a header keeps its bottom
}

// Before the frame the signal has not fired and the head is still at 20. Afterwards it fires once,
// and the measured inset of 44 can be read from the environment.
TEST_F(MarouScreenLayout, LayoutWaitsOneFrameWhenTheInsetsAreNotYetKnown) {
  QSignalSpy applied(root_.get(), &MarouScreen::safeAreaApplied);
  root_->SetupSafeAreaLayout();
  EXPECT_EQ(applied.count(), 0);
  EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20);
  clock_->advance(16);
  EXPECT_EQ(applied.count(), 1);
  EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20 + 44);
  EXPECT_DOUBLE_EQ(SafeAreaEnvironment::StatusBarHeight(), 44);
}

TEST_F(MarouScreenLayout, StartSafeAreaLayoutAlsoShiftsByTheBars) {
  SafeAreaEnvironment::SetBarHeights(40, 0);
  root_->StartSafeAreaLayout();
  clock_->advance(16);
  EXPECT_DOUBLE_EQ(item("plainHead")->y(), 20 + 44 + 40);
}

TEST_F(MarouScreenLayout, ShowScrollsBackToTheTop) {
  auto* list = item("list");
  list->setProperty("contentY", 800);
  root_->Show();
  EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0);
  EXPECT_TRUE(root_->isVisible());
}

// Built directly in C++ without QML, so no scroll area, footer or edge elements are set. The
// insets live on the stack here, so the test uninstalls them itself before it ends.
TEST(MarouScreen, ScreenWithoutFooterOrScrollStartsAndLaysOut) {
  ManualClockScope clock;
  FixedSafeArea insets(10, 10);
  SafeAreaPlatform::install(&insets);
  SafeAreaEnvironment::ForgetInsets();
  MarouScreen screen;
  screen.Start();
  screen.Show();
  QSignalSpy applied(&screen, &MarouScreen::safeAreaApplied);
  screen.SetupSafeAreaLayout();
  clock->advance(16);
  EXPECT_EQ(applied.count(), 1);
  SafeAreaPlatform::install(nullptr);
  SafeAreaEnvironment::ForgetInsets();
}
