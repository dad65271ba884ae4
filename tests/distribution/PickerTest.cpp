// The drum-roll pickers: the snap rule of their list, the momentum after the
// finger lets go, the preselection slide, the popup that hands the chosen
// index over once, and the search picker's words, full-list index and cancel.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "distribution/DrumrollScreen.h"
#include "distribution/DrumrollSearchScreen.h"
#include "distribution/SelectorScrollRect.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"

namespace {
// Row height in layout units. The tables below are written in multiples of it, so they follow a
// change of the constant.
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
    // Declared before the list, so the clock outlives the object that runs on it.
    ManualClockScope clock;
    SelectorScrollRect list;
    list.Reset(c.rows);
    list.BeginDrag(500);
    // Upward finger movement raises contentY, hence the minus. For y = -40 the finger goes from
    // 500 to 580, eighty units, because a pull past the end moves the list only half as far.
    list.DragTo(500 - c.y * (c.y < 0 || c.y > (c.rows - 1) * H ? 2 : 1));  // past an end the finger moves twice as far
    clock->advance(500);                                                 // the finger rests, then lifts
    list.EndDrag();
    clock->advance(400);
    EXPECT_EQ(list.currentSerectedNum(), c.selected) << c.y;
    EXPECT_DOUBLE_EQ(list.contentY(), c.restsAt) << c.y;
    EXPECT_FALSE(list.moving()) << c.y;
  }
}

// The finger travels 360 units in 96 ms and lifts without resting, so its speed is still there at
// release. A pause before EndDrag would turn this into the plain snap of the test above.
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
  // Ties the position to the reported row, wherever the momentum happens to end, without fixing a
  // particular row.
  EXPECT_DOUBLE_EQ(list.contentY(), list.currentSerectedNum() * H);
}

// The finger covers 160 units, but the last of four rows rests at 3 * 93 = 279. Only the momentum
// can reach the end, and it must stop there rather than overshoot for good.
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

// The index is 3 at once, before anything has moved; only the position is animated. It starts 88
// units short, at 279 - 88 = 191, is under way at 200 ms and has arrived by 400 ms.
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
  // With two rows of padding on top and contentY 0, the finger at 5 * H + 10 is 3 * H + 10 into
  // the content, which is row index 3. The four units moved afterwards are too few to count as a
  // drag.
  list.BeginDrag(2 * H + 3 * H + 10);  // the finger on the fourth row
  list.DragTo(2 * H + 3 * H + 14);
  list.EndDrag();
  clock->advance(300);
  EXPECT_EQ(list.currentSerectedNum(), 3);
  EXPECT_DOUBLE_EQ(list.contentY(), 3 * H);
}

// A row keeps 93 units while that is at least 44 px. At 320 / 750 px per unit it would need 44 *
// 750 / 320 = 103.125 units, which is taken up to 104. The scale is set before Reset, as the rows
// are laid out in the resulting height.
TEST(SelectorScrollRect, RowsGrowToAFingersHeightOnANarrowScreenAndSnapInThatHeight) {
  struct Case {
    double pixelsPerUnit;
    double row;
  } cases[] = {
      {1.0, H},               // no window: the layout's own size
      {390.0 / 750, H},       // 48 px: as drawn
      {360.0 / 750, H},       // 44.6 px
      {320.0 / 750, 104},     // 93 units would be 40 px
      {0, H},                 // an unknown scale changes nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelsPerUnit);
    ManualClockScope clock;
    SelectorScrollRect list;
    list.SetScreenScale(c.pixelsPerUnit);
    list.Reset(5);
    EXPECT_DOUBLE_EQ(list.cellHeight(), c.row);
    // Only grown rows are held to the minimum; with a scale of 0 the product would be 0 and the
    // check could not pass.
    if (c.pixelsPerUnit > 0 && c.row > H) {
      EXPECT_GE(c.row * c.pixelsPerUnit, SelectorScrollRect::MinRowPixels);
    }
    // Preselection, a drag to one and a half rows (even: row 2), and the
    // tap on the fourth row all count in the row height in force.
    list.SetDefaultSelect(1);
    EXPECT_DOUBLE_EQ(list.contentY(), c.row - 88);
    clock->advance(400);
    list.BeginDrag(500);
    // Starts from row 1, so half a row more makes 1.5. The rest before lifting again keeps
    // momentum out of it.
    list.DragTo(500 - c.row * 0.5);
    clock->advance(500);
    list.EndDrag();
    clock->advance(400);
    EXPECT_EQ(list.currentSerectedNum(), 2);
    EXPECT_DOUBLE_EQ(list.contentY(), 2 * c.row);
    list.setProperty("topPadding", 2 * c.row);
    // The list now rests at two rows. Taking off the padding leaves one row and 10 units, and
    // adding contentY gives three rows and 10 units, so the tap picks index 3.
    list.BeginDrag(2 * c.row + c.row + 10);  // the finger on the row below the middle
    list.EndDrag();
    clock->advance(300);
    EXPECT_EQ(list.currentSerectedNum(), 3);
    EXPECT_DOUBLE_EQ(list.contentY(), 3 * c.row);
  }
}

// chosen_ collects each index handed over, so comparing the whole list checks both the value and
// that it came once. The clock and platform are declared before the controller and so outlive it.
class DrumrollTest : public testing::Test {
 protected:
  // The popup stack has to be installed first, since show() creates and adds the picker through
  // it.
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
  // The clock stands still between these three calls, so they all reach a picker that has been
  // decided but not yet removed.
  picker->Decide();  // a second tap while it fades
  picker->CloseTapped();
  clock_->advance(100);
  // No event loop runs in this test, so the deferred deletion must be delivered by hand before the
  // QPointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(chosen_, QList<int>({1}));
  EXPECT_TRUE(picker.isNull());
  EXPECT_TRUE(sc_.popupStack->PopupScreens().isEmpty());
}

TEST_F(DrumrollTest, ThePreselectionOutsideTheListChoosesNothing) {
  auto* picker = show({"a", "b"}, 5);
  QStringList log;
  // Attached after Show but before the clock moves, so the expected entry comes from the later
  // steps, not from Show itself.
  sc_.popupStack->services.log = [&](const QString& l) { log << l; };
  clock_->advance(500);
  picker->BackgroundTapped();
  clock_->advance(100);
  EXPECT_TRUE(chosen_.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("DrumrollError 5"))) << log.join('\n').toStdString();
}

// Keeps the two outcomes apart: chosen_ for an index handed over, cancelled_ for a picker left
// without a choice. show() already lets the entrance finish, so tests start with the picker at
// rest.
class SearchPickerTest : public testing::Test {
 protected:
  void SetUp() override { PopupStack::Install(sc_); }
  DrumrollSearchScreen* show(const QStringList& list, int defaultNum) {
    auto* picker = sc_.popupStack->CreatePopup<DrumrollSearchScreen>();
    picker->ShowSearch(
        list, [this](int index) { chosen_ << index; }, defaultNum, [this] { ++cancelled_; });
    sc_.popupStack->AddPopupScreen(picker, PinoEnums::PopupHierarchy::LastPreEnter);
    clock_->advance(500);
    return picker;
  }
  // First the time for the picker to fade, then the deferred deletion, which no running event loop
  // would deliver here.
  void settle() {
    clock_->advance(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ManualClockScope clock_;
  FakePlatform platform_;
  ScreenController sc_;
  QList<int> chosen_;
  int cancelled_ = 0;
  const QStringList contacts_{QStringLiteral("佐藤 健様\n08011112222"), QStringLiteral("山田 花子様\n09012345678"),
                              QStringLiteral("山田 太郎様\n09033334444")};
};

TEST_F(SearchPickerTest, DecidingAFilteredEntryHandsOverItsIndexInTheFullList) {
  auto* picker = show(contacts_, 0);
  EXPECT_FALSE(picker->searchEnabled());
  EXPECT_FALSE(picker->clearEnabled());
  picker->SetSearchText(QStringLiteral("山田\u3000太郎"));
  EXPECT_TRUE(picker->searchEnabled());
  EXPECT_TRUE(picker->clearEnabled());
  picker->BtnSearch();
  // Both words must match, and the ideographic space separates them like an ordinary one, so 山田 花子
  // drops out.
  EXPECT_EQ(picker->DataList(), QStringList{contacts_[2]});
  EXPECT_EQ(picker->scroll()->currentSerectedNum(), 0);
  picker->Decide();
  settle();
  // The row is 0 in the filtered list but 2 in the list passed to show(), and the caller knows
  // only the latter.
  EXPECT_EQ(chosen_, QList<int>({2}));
  EXPECT_EQ(cancelled_, 0);
}

TEST_F(SearchPickerTest, ClearingOrEmptyingTheFieldBringsTheFullListBackAtItsPreselection) {
  auto* picker = show(contacts_, 1);
  picker->SetSearchText(QStringLiteral("佐藤"));
  picker->BtnSearch();
  ASSERT_EQ(picker->DataList().size(), 1);
  picker->BtnClear();
  EXPECT_EQ(picker->DataList(), contacts_);
  // Back to the preselection given to show(), not to row 0 where the filtered list stood.
  EXPECT_EQ(picker->scroll()->currentSerectedNum(), 1);
  EXPECT_TRUE(picker->searchText().isEmpty());
  EXPECT_FALSE(picker->clearEnabled());

  picker->SetSearchText(QStringLiteral("鈴木"));
  picker->BtnSearch();
  EXPECT_TRUE(picker->DataList().isEmpty());
  // The search button needs both words and a non-empty list; the clear button needs only words, so
  // there is a way back from a search without hits.
  EXPECT_FALSE(picker->searchEnabled()) << "nothing left to search in";
  EXPECT_TRUE(picker->clearEnabled());
  picker->SetSearchText(QString());  // the holder deletes the words
  EXPECT_EQ(picker->DataList(), contacts_);
  EXPECT_FALSE(picker->searchEnabled());
  EXPECT_FALSE(picker->clearEnabled());
}

TEST_F(SearchPickerTest, ClosingCancelsAndNeverHandsOverTheFirstEntry) {
  // All three ways share one fixture, so cancelled_ adds up to how + 1, and one entry chosen in
  // any pass would stay visible in chosen_.
  for (int how = 0; how < 3; ++how) {
    auto* picker = show(contacts_, 0);
    if (how == 0) picker->CloseTapped();
    if (how == 1) picker->BackgroundTapped();
    if (how == 2) {
      EXPECT_TRUE(picker->HistoryClose());
    }
    settle();
    EXPECT_TRUE(chosen_.isEmpty()) << how;
    EXPECT_EQ(cancelled_, how + 1) << how;
    EXPECT_TRUE(sc_.popupStack->PopupScreens().isEmpty());
  }
}

TEST_F(SearchPickerTest, DecidingOnAnEmptyListChoosesNothingAndCancels) {
  QStringList log;
  // Attached before show() here, so an error logged at any stage is caught. Index 0 lies outside
  // an empty list, which gives the entry "DrumrollError 0" and a cancel in place of a choice.
  sc_.popupStack->services.log = [&](const QString& l) { log << l; };
  auto* picker = show({}, 0);
  picker->Decide();
  settle();
  EXPECT_TRUE(chosen_.isEmpty());
  EXPECT_EQ(cancelled_, 1);
  EXPECT_TRUE(log.contains(QStringLiteral("DrumrollError 0")));
}

TEST_F(SearchPickerTest, TheSearchFieldKeeps256CodePointsNeverHalfAPair) {
  auto* picker = show(contacts_, 0);
  const QString yoshi = QString::fromUtf8("𠮷");
  // 255 letters and one 𠮷 make 256 code points but 257 UTF-16 units. The first 𠮷 must stay whole,
  // and the second, being code point 257, goes entirely.
  picker->SetSearchText(QString(255, QLatin1Char('a')) + yoshi + yoshi);
  EXPECT_EQ(picker->searchText(), QString(255, QLatin1Char('a')) + yoshi);
}
