/*
 * Drags the panel of the current scene sideways and checks where it and its neighbour come to
 * rest. The harness starts on Top, with Used as the previous panel on the left and no next panel.
 * A full drag is SwipeStartJob, then UpdateMoveTransition with the distance, then SwipeEnd, after
 * which the harness's Release lets the panels settle. Positions are compared with
 * SceneCurrentRTOrgX, the x of a panel at rest.
 */
#include <gtest/gtest.h>

#include "entrance/SwipeTransitoinAndPinchScale.h"
#include "support/SceneHarness.h"

namespace {

struct Drag {
  double dx;
  MarouScene after;
};

}  // namespace

TEST(PanelDrag, DraggingTopRightRevealsUsedAndALongDragMovesThere) {
  // 225 units fall back to Top and 300 move on to Used, so the limit lies between 0.30 and 0.40 of
  // the width.
  for (const Drag& d : {Drag{0.30 * 750, MarouScene::Top}, Drag{0.40 * 750, MarouScene::Used}}) {
    SCOPED_TRACE(d.dx);
    SceneHarness::Options options;
    options.sessionId = QStringLiteral("s");
    SceneHarness h(options);
    h.Start();
    ASSERT_EQ(h.sc().CurrentScene(), MarouScene::Top);
    ASSERT_NE(h.sc().ScenePrevRT(), nullptr);

    SwipeTransitoinAndPinchScale swipe;
    swipe.ThisScene = MarouScene::Top;
    swipe.SwipeStartJob();
    swipe.UpdateMoveTransition(d.dx);
    const double r = h.sc().SceneCurrentRTOrgX, w = h.sc().SceneLocalWidth;
    EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), r + d.dx);
    EXPECT_TRUE(h.sc().ScenePrevRT()->visible());
    // The previous panel keeps exactly one width to the left, so the two edges touch throughout
    // the drag.
    EXPECT_DOUBLE_EQ(h.sc().ScenePrevRT()->x(), r + d.dx - w);
    EXPECT_EQ(
        SceneHarness::ScreenOf(h.sc().ScenePrevRT())->calls.count(QStringLiteral("SetupSafeAreaLayout")), 1);

    swipe.SwipeEnd();
    h.Release();
    EXPECT_EQ(h.sc().CurrentScene(), d.after);
    EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), r);
    EXPECT_FALSE(ScreenController::SceneChanging);
  }
}

TEST(PanelDrag, OnlyTheScreenOfTheCurrentSceneDrags) {
  SceneHarness::Options options;
  options.sessionId = QStringLiteral("s");
  SceneHarness h(options);
  h.Start();
  SwipeTransitoinAndPinchScale used;
  used.ThisScene = MarouScene::Used;  // the hidden neighbour's own controller
  used.SwipeStartJob();
  used.UpdateMoveTransition(300);
  EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), h.sc().SceneCurrentRTOrgX);
  EXPECT_FALSE(used.isSwipeDoing());

  SwipeTransitoinAndPinchScale top;
  top.ThisScene = MarouScene::Top;
  top.SetSwipeTransition(false);
  top.SwipeStartJob();
  top.UpdateMoveTransition(300);
  EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), h.sc().SceneCurrentRTOrgX);
}

TEST(PanelDrag, DragTowardsAMissingNeighbourMovesNothing) {
  SceneHarness::Options options;
  options.sessionId = QStringLiteral("s");
  SceneHarness h(options);
  h.Start();
  ASSERT_EQ(h.sc().SceneNextRT(), nullptr);
  SwipeTransitoinAndPinchScale top;
  top.ThisScene = MarouScene::Top;
  top.SwipeStartJob();
  top.UpdateMoveTransition(-300);
  // The same 300 units to the right would change the scene; without a next panel even the drag
  // itself is refused.
  EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), h.sc().SceneCurrentRTOrgX);
  top.SwipeEnd();
  h.Release();
  EXPECT_EQ(h.sc().CurrentScene(), MarouScene::Top);
}
