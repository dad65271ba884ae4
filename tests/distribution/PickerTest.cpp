// The drum-roll picker: the snap rule of its list, the momentum after the
// finger lets go, the preselection slide, and the popup that hands the
// chosen index over once.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "distribution/DrumrollScreen.h"
#include "distribution/SelectorScrollRect.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"

namespace {
constexpr double H = SelectorScrollRect::CellHeight;
}

TEST(SelectorScrollRect, ARestingListSnapsToTheNearestRowAndHalfwayGoesToTheEvenRow) {
  struct Case {
    double y;
    int rows;
    int selected;
    double restsAt;
  } cases[] = {
      {-40, 5, 0, 0},           // pulled above the first row
      {0, 5, 0, 0},
      {40, 5, 0, 0},
      {50, 5, 1, H},
      {H * 1.5, 5, 2, 2 * H},   // halfway between 1 and 2: even
      {H * 2.5, 5, 2, 2 * H},   // halfway between 2 and 3: even
      {H * 3.4, 5, 3, 3 * H},
      {H * 4, 5, 4, 4 * H},     // the last row stays where it is
      {H * 4.6, 5, 4, 4 * H},   // pulled past the end settles on the last row
      {H * 0.2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    ManualClockScope clock;
    SelectorScrollRect list;
    list.Reset(c.rows);
    list.BeginDrag(500);
    list.DragTo(500 - c.y * (c.y < 0 || c.y > (c.rows - 1) * H ? 2 : 1));  // past an end the finger moves twice as far
    clock->advance(500);                                                 // the finger rests, then lifts
    list.EndDrag();
    clock->advance(400);
    EXPECT_EQ(list.currentSerectedNum(), c.selected) << c.y;
    EXPECT_DOUBLE_EQ(list.contentY(), c.restsAt) << c.y;
    EXPECT_FALSE(list.moving()) << c.y;
  }
}

TEST(SelectorScrollRect, AFlickCoastsOnBeyondWhereTheFingerLeftAndLandsOnARow) {
  ManualClockScope clock;
  SelectorScrollRect list;
  list.Reset(30);
  list.BeginDrag(600);
  for (int i = 1; i <= 6; ++i) {  // 60 units per 16 ms: a brisk upward flick
    clock->advance(16);
    list.DragTo(600 - 60 * i);
  }
  const double released = list.contentY();
  list.EndDrag();
  EXPECT_TRUE(list.moving());
  clock->advance(3000);
  EXPECT_FALSE(list.moving());
  EXPECT_GT(list.contentY(), released + 3 * H) << "momentum carries the list on";
  EXPECT_DOUBLE_EQ(list.contentY(), list.currentSerectedNum() * H);
}

TEST(SelectorScrollRect, AFlickPastTheEndStopsOnTheLastRow) {
  ManualClockScope clock;
  SelectorScrollRect list;
  list.Reset(4);
  list.BeginDrag(600);
  for (int i = 1; i <= 4; ++i) {
    clock->advance(16);
    list.DragTo(600 - 40 * i);
  }
  list.EndDrag();
  clock->advance(3000);
  EXPECT_EQ(list.currentSerectedNum(), 3);
  EXPECT_DOUBLE_EQ(list.contentY(), 3 * H);
}

TEST(SelectorScrollRect, PreselectionSlidesTheRowInFromJustBeforeIt) {
  ManualClockScope clock;
  SelectorScrollRect list;
  list.Reset(6);
  list.SetDefaultSelect(3);
  EXPECT_EQ(list.currentSerectedNum(), 3);
  EXPECT_DOUBLE_EQ(list.contentY(), 3 * H - 88);
  clock->advance(200);
  EXPECT_GT(list.contentY(), 3 * H - 88);
  EXPECT_LT(list.contentY(), 3 * H);
  clock->advance(200);
  EXPECT_DOUBLE_EQ(list.contentY(), 3 * H);
}

TEST(SelectorScrollRect, ATouchThatHardlyMovesPicksTheRowUnderIt) {
  ManualClockScope clock;
  SelectorScrollRect list;
  list.Reset(5);
  list.setProperty("topPadding", 2 * H);
  list.BeginDrag(2 * H + 3 * H + 10);  // the finger on the fourth row
  list.DragTo(2 * H + 3 * H + 14);
  list.EndDrag();
  clock->advance(300);
  EXPECT_EQ(list.currentSerectedNum(), 3);
  EXPECT_DOUBLE_EQ(list.contentY(), 3 * H);
}

class DrumrollTest : public testing::Test {
 protected:
  void SetUp() override { PopupStack::Install(sc_); }
  DrumrollScreen* show(const QStringList& list, int defaultNum) {
    auto* picker = sc_.popupStack->CreatePopup<DrumrollScreen>();
    picker->Show(list, [this](int index) { chosen_ << index; }, defaultNum);
    sc_.popupStack->AddPopupScreen(picker, PinoEnums::PopupHierarchy::LastPreEnter);
    return picker;
  }
  ManualClockScope clock_;
  FakePlatform platform_;
  ScreenController sc_;
  QList<int> chosen_;
};

TEST_F(DrumrollTest, DecidingHandsTheMiddleRowOverOnceAndRemovesThePicker) {
  QPointer<DrumrollScreen> picker = show({"09012345678", "08011112222", "07033334444"}, 1);
  clock_->advance(500);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_DOUBLE_EQ(picker->dialogOffsetY(), 0) << "slid into place";
  const auto rows = picker->rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(qobject_cast<DrumrollItem*>(rows[1])->selected());
  picker->Decide();
  picker->Decide();  // a second tap while it fades
  picker->CloseTapped();
  clock_->advance(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(chosen_, QList<int>({1}));
  EXPECT_TRUE(picker.isNull());
  EXPECT_TRUE(sc_.popupStack->PopupScreens().isEmpty());
}

TEST_F(DrumrollTest, ThePreselectionOutsideTheListChoosesNothing) {
  auto* picker = show({"a", "b"}, 5);
  QStringList log;
  sc_.popupStack->services.log = [&](const QString& l) { log << l; };
  clock_->advance(500);
  picker->BackgroundTapped();
  clock_->advance(100);
  EXPECT_TRUE(chosen_.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("DrumrollError 5"))) << log.join('\n').toStdString();
}
