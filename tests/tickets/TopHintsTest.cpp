/*
 * Stores tickets in AppInfo, starts a ScreenTop without layout on the manual clock, and checks
 * which cells get a hint balloon, where it stands and what closing it changes. Tickets and news
 * have to be stored before the screen starts, because the list is built from them. Closing a
 * balloon sets a flag in AppInfo, which outlives the screen and so also governs later ones.
 */
#include <QQmlComponent>
#include <QQmlEngine>

#include "TopFixture.h"
#include "core/LanguageContoller.h"
#include "entrance/EntranceScenes.h"
#include "tickets/TicketScenes.h"
#include "ui/Balloons.h"

using namespace topfx;

namespace {

// Changes the given ticket in place and returns the same pointer. The companion has no phone
// number, which leaves the place open; in these tests admission type 2 leads to the batch hint and
// 1 to the single hint.
APIRecords::TicketPtr WithOpenCompanion(APIRecords::TicketPtr t, int admissionType) {
  t->invitation_flag = 1;
  t->admission_type = admissionType;
  t->invitation = {CompanionFor()};
  return t;
}

class TopHints : public TopTest {
 protected:
  // Lists and runs the two frames after which the balloons are placed.
  std::unique_ptr<ScreenTop> listed(QQmlComponent* balloon = nullptr) {
    auto s = std::make_unique<ScreenTop>();
    // Has to be set before StartScreen, which is why makeScreen(), which starts the screen itself,
    // is not used here.
    s->balloonTemplate = balloon;
    s->StartScreen(87 + 169 + 165 * 10);
    clock_->advance(16 * 3);
    return s;
  }
  QList<BalloonHint*> balloons(ScreenTop& s) {
    QList<BalloonHint*> out;
    // Entries can be null, so the tests count only balloons that exist.
    for (const auto& b : s.Balloons)
      if (b) out << b.data();
    return out;
  }
};

}  // namespace

TEST_F(TopHints, OneBalloonOfEachKindOverTheFirstCellThatNeedsIt) {
  auto& info = AppInfo::instance();
  auto handedOut = WithOpenCompanion(Standard("H", 1), 2);
  // With a phone number the companion's place is taken, so cell 0 needs no hint. The batch balloon
  // goes to B1 in cell 1, B2 gets none, and the single balloon goes to S1 in cell 3.
  handedOut->invitation[0]->invitation_user_tell = kFriend;
  info.AvailableTickets = {handedOut, WithOpenCompanion(Standard("B1", 2), 2),
                           WithOpenCompanion(Standard("B2", 3), 2), WithOpenCompanion(Standard("S1", 4), 1)};
  auto s = listed();
  const auto list = balloons(*s);
  ASSERT_EQ(list.size(), 2);
  const auto cells = s->model()->cells();
  EXPECT_EQ(list[0]->text(), LanguageContoller::Get(QStringLiteral("HintTopBatch")));
  EXPECT_EQ(list[1]->text(), LanguageContoller::Get(QStringLiteral("HintTopSingle")));
  EXPECT_DOUBLE_EQ(list[0]->x(), ScreenTop::BalloonX);
  // The balloon's lower edge points into its cell, 126 units below the cell's top.
  EXPECT_DOUBLE_EQ(list[0]->y() + list[0]->GetHeight(), s->CellY(cells[1]) + ScreenTop::BalloonRise);
  EXPECT_DOUBLE_EQ(list[1]->y() + list[1]->GetHeight(), s->CellY(cells[3]) + ScreenTop::BalloonRise);
  // It jumps in after a second.
  EXPECT_DOUBLE_EQ(list[0]->opacity(), 0);
  clock_->advance(1500);
  EXPECT_TRUE(list[0]->isVisible());
}

TEST_F(TopHints, ClosedBatchHintNeverReturns) {
  AppInfo::instance().AvailableTickets = {WithOpenCompanion(Standard("B1", 2), 2)};
  {
    // This screen is destroyed at the end of the block, so the next one cannot inherit its
    // balloons.
    auto s = listed();
    ASSERT_EQ(balloons(*s).size(), 1);
    clock_->advance(2000);
    balloons(*s)[0]->TapClose();
    EXPECT_TRUE(AppInfo::instance().IsDisplayedTopBatchHint);
    EXPECT_FALSE(AppInfo::instance().IsDisplayedTopSingleHint);
  }
  auto again = listed();
  EXPECT_TRUE(balloons(*again).isEmpty());
  again->ReList();
  clock_->advance(16 * 3);
  EXPECT_TRUE(balloons(*again).isEmpty());
}

TEST_F(TopHints, PeriodCellRaisesTheBatchBalloonHigher) {
  AppInfo::instance().AvailableTickets = {WithOpenCompanion(Period("P", 1, 4), 2)};
  auto s = listed();
  ASSERT_EQ(balloons(*s).size(), 1);
  BalloonHint* b = balloons(*s)[0];
  EXPECT_DOUBLE_EQ(b->y() + b->GetHeight(),
                   s->CellY(s->model()->cells()[0]) + ScreenTop::BalloonRisePeriodBatch);
}

TEST_F(TopHints, ABalloonAboveTheListPadsItUnlessNewsAreShown) {
  AddEntranceScenes();
  AddTicketScenes();
  QQmlEngine engine;
  QQmlComponent tall(&engine);
  tall.setData("import Tessera.Behaviour\nBalloonHint { textHeight: 200 }", QUrl());
  ASSERT_TRUE(tall.isReady()) << tall.errorString().toStdString();

  struct Case {
    bool news;
    double padding;
  };
  // SetUp has already run once, so each case tears that state down and builds a new one; otherwise
  // the hint closed in the first case would stay hidden in the second. The clock is not reset and
  // runs on.
  for (const Case& c : {Case{false, 154}, Case{true, 0}}) {
    SCOPED_TRACE(c.news);
    TearDown();
    SetUp();
    auto& info = AppInfo::instance();
    info.AvailableTickets = {WithOpenCompanion(Standard("B1", 1), 2)};
    if (c.news) info.News = {APIRecords::ResponseNews{}};
    auto s = listed(&tall);
    ASSERT_EQ(balloons(*s).size(), 1);
    BalloonHint* b = balloons(*s)[0];
    // 126 - (200 + 20 + 40) = -134: the balloon would stand 134 units above the top.
    EXPECT_DOUBLE_EQ(s->listPaddingTop(), c.padding);
    // Without news, the padding of 154 moves the balloon from -134 to 20, leaving 20 units above
    // it.
    EXPECT_DOUBLE_EQ(b->y(), c.news ? -134 : 20);
    clock_->advance(2000);
    b->TapClose();
    // Closing the balloon at the top takes the padding back.
    EXPECT_DOUBLE_EQ(s->listPaddingTop(), 0);
    EXPECT_DOUBLE_EQ(b->y(), -134);
  }
}

// The ticket would earn a batch hint on the top screen, so the empty result comes from the used
// state.
TEST_F(TopHints, UsedSceneShowsNoHints) {
  auto t = WithOpenCompanion(Standard("B1", -2), 2);
  t->Used = true;
  AppInfo::instance().UsedTickets = {t};
  auto s = std::make_unique<ScreenTop>();
  s->IsUsed = true;
  s->StartScreen(1500);
  clock_->advance(16 * 3);
  EXPECT_TRUE(balloons(*s).isEmpty());
}
