/*
 * Drives a ScreenController through a SceneHarness and checks scene changes, menu jumps, the back
 * key, drag releases and requests that arrive while a panel is moving. The usual path is to build
 * the harness from Options, set the ops hooks, call Start, make a request and advance it with
 * Step, Transition or Release. The checks then compare the current scene, the history with its
 * newest scene first, and the current, previous and next panels with their x positions. These
 * change at different moments: panel roles switch when a slide begins, while SceneChanging stays
 * set until the motion ends. Hooks that Start may call have to be in place before it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/PinoEnums.h"
#include "platform/AppLifecycle.h"
#include "support/SceneHarness.h"

using S = MarouScene;
using History = QList<MarouScene>;

namespace {

// Top -> Detail -> Entry, each transition run to its end.
void OpenEntryThroughDetail(SceneHarness& h) {
  // The second change is asked for only after the first has settled. During the slide it would be
  // dropped, and the history would end as Detail, Top instead of Entry, Detail, Top.
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  h.sc().ChangeScene(S::Entry, false, true, true);
  h.Transition();
}

// Gives the resting x of a panel by its side: -1 is the left-hand neighbour, 0 the shown panel, 1
// the right-hand neighbour. With an origin of 0 and a width of 1000 these are -1000, 0 and 1000.
// Origin and width are read on each call, so the expectations follow the layout instead of fixed
// pixels.
double RestX(SceneHarness& h, int side) {
  return h.sc().SceneCurrentRTOrgX + side * h.sc().SceneLocalWidth;
}

}  // namespace

// At start the login scene is shown without being entered in the history. ShowOnlyLogin differs
// here: it leaves its login scene as the one history entry.
TEST(SceneStart, SignedOutOpensThePlatformsSmsLoginAtOnceWithEmptyHistory) {
  struct Case {
    const char* platform;
    S expected;
  };
  for (const Case c : {Case{"android", S::LoginSmsAndroid}, Case{"ios", S::LoginSmsIos}}) {
    SceneHarness::Options o;
    o.profile.platform = QString::fromLatin1(c.platform);
    SceneHarness h(o);
    h.Start();
    EXPECT_EQ(h.sc().CurrentScene(), c.expected) << c.platform;
    EXPECT_TRUE(h.History().isEmpty()) << c.platform;
    EXPECT_FALSE(ScreenController::SceneChanging) << c.platform;
    ASSERT_TRUE(h.sc().SceneCurrentRT());
    EXPECT_TRUE(h.sc().SceneCurrentRT()->visible());
    // Both platforms give the panel the same object name, so only the scene value checked above
    // tells the two logins apart.
    EXPECT_EQ(h.sc().SceneCurrentRT()->objectName(), "LoginScreen");
  }
}

// No window is asked for here, so the Used panel is ready as soon as Start returns and no events
// need processing first. It rests one width to the left, hidden, so that a move back from Top has
// a panel to bring in.
TEST(SceneStart, SignedInOpensTopWithAHiddenUsedPanelOnItsLeft) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
  EXPECT_FALSE(ScreenController::SceneChanging);
  auto* prev = h.sc().ScenePrevRT();
  ASSERT_TRUE(prev);
  EXPECT_EQ(prev->objectName(), "UsedScreen");
  EXPECT_FALSE(prev->visible());
  EXPECT_DOUBLE_EQ(prev->x(), RestX(h, -1));
  EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), RestX(h, 0));
  EXPECT_FALSE(h.sc().SceneNextRT());
}

// In a window the first frame shows Top alone: the Used panel on its left and
// the request for the error texts come once that frame is out.
TEST(SceneStart, InAWindowUsedAndTheErrorTextsWaitForTheFirstFrame) {
  SceneHarness::Options o = SceneHarness::SignedIn();
  o.withWindow = true;
  SceneHarness h(o);
  ASSERT_TRUE(h.window());
  int fetches = 0;
  // Set before Start so that a request made too early would be counted. The count must be 0 right
  // after Start and exactly 1 once the frame is out.
  h.sc().ops.FetchErrorMessages = [&] { ++fetches; };
  h.Start();
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_FALSE(h.sc().ScenePrevRT());
  EXPECT_EQ(fetches, 0);
  EXPECT_FALSE(h.sc().FirstFrameShown());

  // A real frame arrives after an unknown number of event loop turns, so the loop polls. It stops
  // as soon as the frame is reported and gives up after 500 turns of about 10 ms at most, some 5
  // seconds. The assert below turns a timeout into a failure before the missing panel is read.
  for (int i = 0; i < 500 && !h.sc().FirstFrameShown(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(h.sc().FirstFrameShown());
  auto* prev = h.sc().ScenePrevRT();
  ASSERT_TRUE(prev);
  EXPECT_EQ(prev->objectName(), "UsedScreen");
  EXPECT_FALSE(prev->visible());
  EXPECT_DOUBLE_EQ(prev->x(), RestX(h, -1));
  EXPECT_EQ(fetches, 1);
  // Once the frame is out, work asked for runs at once.
  bool ran = false;
  h.sc().WhenFirstFrameShown([&] { ran = true; });
  EXPECT_TRUE(ran);
}

// A window that draws no frame (hidden) holds that work back only a moment.
TEST(SceneStart, AWindowThatDrawsNothingHoldsTheFirstFrameWorkBackOnlyAMoment) {
  SceneHarness::Options o = SceneHarness::SignedIn();
  o.withWindow = true;
  SceneHarness h(o);
  ASSERT_TRUE(h.window());
  // Hidden before Start, so no frame can be drawn and only the time limit can release the work.
  h.window()->hide();
  int fetches = 0;
  h.sc().ops.FetchErrorMessages = [&] { ++fetches; };
  h.Start();
  QCoreApplication::processEvents();
  // Two steps of 30 bracket the limit: after 30 the work is still held, after 60 in all it has
  // run, once.
  h.Step(30);
  EXPECT_FALSE(h.sc().FirstFrameShown());
  EXPECT_EQ(fetches, 0);
  h.Step(30);
  EXPECT_TRUE(h.sc().FirstFrameShown());
  EXPECT_EQ(fetches, 1);
  ASSERT_TRUE(h.sc().ScenePrevRT());
  EXPECT_EQ(h.sc().ScenePrevRT()->objectName(), "UsedScreen");
}

// The two panels change places instead of being rebuilt. The pointers taken here stay valid
// through both moves, and comparing them proves that the same panels are reused.
TEST(SceneNavigation, BackFromTopSlidesToUsedAndBackAgainSlidesForwardToTop) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  ScenePanel* used = h.sc().ScenePrevRT();
  ScenePanel* top = h.sc().SceneCurrentRT();

  // Top is the only history entry, so there is no older scene to return to. The move goes to Used
  // instead and puts it above Top; the same call made on Used takes it off again.
  h.sc().BackScene(true);
  EXPECT_TRUE(ScreenController::SceneChanging);
  // The roles are switched as the slide begins, before either panel has moved. During a slide
  // SceneCurrentRT is therefore the panel coming in, not the one that still fills the view.
  EXPECT_EQ(h.sc().SceneCurrentRT(), used);
  EXPECT_EQ(h.sc().SceneNextRT(), top);
  // Backward: the Used panel comes in from the left, Top leaves to the right.
  EXPECT_DOUBLE_EQ(used->x(), RestX(h, -1));
  // Half of the 450 that a slide lasts. Quartic ease-out has then covered 1 - 0.5^4 = 0.9375 of
  // the way, so with an origin of 0 the Used panel is about 0.06 widths short of rest, well inside
  // the bound of 0.2. Linear motion would still be 0.5 short and fail.
  h.Step(225);
  EXPECT_GT(used->x(), RestX(h, -1) * 0.2);  // quartic ease-out: most of the way at half time
  EXPECT_LT(used->x(), RestX(h, 0));
  EXPECT_GT(top->x(), RestX(h, 0));
  // 225 + 241 = 466, a little past the end of the slide at 450, so both panels have to be exactly
  // at rest.
  h.Step(241);
  EXPECT_FALSE(ScreenController::SceneChanging);
  EXPECT_DOUBLE_EQ(used->x(), RestX(h, 0));
  EXPECT_DOUBLE_EQ(top->x(), RestX(h, 1));
  EXPECT_FALSE(top->visible());
  EXPECT_EQ(h.sc().CurrentScene(), S::Used);
  EXPECT_EQ(h.History(), History({S::Used, S::Top}));
  // Job B keeps Top as the right-hand neighbour of Used.
  EXPECT_EQ(h.sc().SceneNextRT(), top);

  h.sc().BackScene(true);
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
  EXPECT_EQ(h.sc().SceneCurrentRT(), top);
  EXPECT_EQ(h.sc().ScenePrevRT(), used);
  EXPECT_DOUBLE_EQ(used->x(), RestX(h, -1));
  EXPECT_FALSE(used->visible());
}

TEST(SceneNavigation, TopDetailEntryAndTwoBacksReturnToTop) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  OpenEntryThroughDetail(h);
  EXPECT_EQ(h.History(), History({S::Entry, S::Detail, S::Top}));
  // Entry rests between two DetailScreen panels: the left one is the scene it was opened from, the
  // right one is what a drag to the left reveals. Both have to be checked, since the object name
  // alone doesn't say which side was found.
  ASSERT_TRUE(h.sc().SceneNextRT());
  EXPECT_EQ(h.sc().SceneNextRT()->objectName(), "DetailScreen");
  EXPECT_FALSE(h.sc().SceneNextRT()->visible());
  EXPECT_DOUBLE_EQ(h.sc().SceneNextRT()->x(), RestX(h, 1));
  EXPECT_EQ(h.sc().ScenePrevRT()->objectName(), "DetailScreen");

  // With no popup, menu or modal to answer first, the back key takes the newest scene off the
  // history.
  h.sc().NavigatinBarBack(false);
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), S::Detail);
  EXPECT_EQ(h.History(), History({S::Detail, S::Top}));
  EXPECT_EQ(h.sc().ScenePrevRT()->objectName(), "TopScreen");
  // The scene just left stays on as the right-hand neighbour of Detail, while Top moves into place
  // on the left.
  EXPECT_EQ(h.sc().SceneNextRT()->objectName(), "EntryScreen");

  h.sc().NavigatinBarBack(false);
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
  EXPECT_FALSE(h.sc().SceneNextRT());  // Job B drops the right-hand panel on Top
  // Both presses found a scene to return to, so neither was handed on to the platform.
  EXPECT_EQ(h.platform().movedToBack, 0);
}

TEST(SceneNavigation, ForwardTransitionSlidesTheNewPanelInFromTheRight) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  ScenePanel* top = h.sc().SceneCurrentRT();
  // No step has run before the next position check, so it sees the starting point: one width to
  // the right. A panel placed at rest first would flash over Top.
  h.sc().ChangeScene(S::Detail, false, true, true);
  ScenePanel* detail = h.sc().SceneCurrentRT();
  EXPECT_DOUBLE_EQ(detail->x(), RestX(h, 1));
  // Exactly the length of a slide: both panels must be at their end positions on that very step,
  // and the one that left must be hidden by then.
  h.Step(450);
  EXPECT_DOUBLE_EQ(detail->x(), RestX(h, 0));
  EXPECT_DOUBLE_EQ(top->x(), RestX(h, -1));
  EXPECT_FALSE(top->visible());
  EXPECT_TRUE(detail->visible());
}

// Every navigation request made while a transition runs is dropped.
TEST(SceneNavigation, RequestsDuringATransitionAreDropped) {
  struct Case {
    const char* name;
    std::function<void(ScreenController&)> request;
    // The log line expected for the refusal, or null where only the unchanged outcome is checked.
    const char* logLine;
  };
  // BackScene is refused under the same changeSceneNext text as ChangeScene, so the line names the
  // guard that refused and not the request. The menu jump has a text of its own.
  const Case cases[] = {
      {"second tap", [](ScreenController& sc) { sc.ChangeScene(S::Detail, false, true, true); },
       "changeSceneNext: scene is changing now."},
      {"other scene", [](ScreenController& sc) { sc.ChangeScene(S::Entry, false, true, true); },
       "changeSceneNext: scene is changing now."},
      {"back", [](ScreenController& sc) { sc.BackScene(true); }, "changeSceneNext: scene is changing now."},
      {"menu", [](ScreenController& sc) { sc.ChangeSceneByMenu(S::Used); },
       "Same scene or Scene is changing: ChangeSceneByMenu"},
      {"set scene", [](ScreenController& sc) { sc.SetScene(S::Used, true, true); }, nullptr},
  };
  for (const auto& c : cases) {
    SceneHarness h(SceneHarness::SignedIn());
    h.Start();
    h.sc().ChangeScene(S::Detail, false, true, true);
    // 100 of the slide's 450, so the request arrives while the guard is set.
    h.Step(100);
    // Taken just before the request, so that an earlier line with the same text can't pass for the
    // answer to it.
    const int before = h.LogLines().size();
    c.request(h.sc());
    if (c.logLine) {
      ASSERT_GT(h.LogLines().size(), before) << c.name;
      EXPECT_EQ(h.LogLines().last(), QString::fromLatin1(c.logLine)) << c.name;
    }
    // Runs the first slide to its end. A request that had been queued instead of dropped would
    // show up after this as another current scene or a longer history.
    h.Transition();
    EXPECT_EQ(h.sc().CurrentScene(), S::Detail) << c.name;
    EXPECT_EQ(h.History(), History({S::Detail, S::Top})) << c.name;
    EXPECT_FALSE(ScreenController::SceneChanging) << c.name;
  }
}

// The history is Entry, Detail, Top at this point. Jumping to a scene already in it takes off what
// lies above, here Entry and Detail, and doesn't add a second Top.
TEST(SceneNavigation, MenuJumpFromEntryToTopSlidesBackAndDiscardsTheEntryPanel) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  OpenEntryThroughDetail(h);
  // A QPointer becomes null when its object is destroyed, so the end of the panel can be tested
  // without touching freed memory. A raw pointer would be left dangling.
  QPointer<ScenePanel> entry = h.sc().SceneCurrentRT();

  h.sc().ChangeSceneByMenu(S::Top);
  ScenePanel* top = h.sc().SceneCurrentRT();
  EXPECT_EQ(top->objectName(), "TopScreen");
  EXPECT_DOUBLE_EQ(top->x(), RestX(h, -1));  // a backward slide
  h.Transition();
  h.Flush();
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
  EXPECT_TRUE(entry.isNull());
  EXPECT_FALSE(h.sc().SceneNextRT());
}

// Used isn't in the history, which holds Detail, Top. The jump takes Detail off and puts Used
// above Top, the same state that a move back from Top leads to, with Top again as the right-hand
// neighbour.
TEST(SceneNavigation, MenuJumpToUsedFromDetailLeavesUsedNewestAboveTop) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  h.sc().ChangeSceneByMenu(S::Used);
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), S::Used);
  EXPECT_EQ(h.History(), History({S::Used, S::Top}));
  ASSERT_TRUE(h.sc().SceneNextRT());
  EXPECT_EQ(h.sc().SceneNextRT()->objectName(), "TopScreen");
}

TEST(SceneNavigation, LoginToTopDropsTheLoginPanelAndPreparesUsed) {
  SceneHarness h;
  h.Start();
  QPointer<ScenePanel> login = h.sc().SceneCurrentRT();
  // Login was never entered in the history, so Top becomes its one entry. The panel must go as
  // well: kept as a neighbour, it could be reached again from Top.
  h.sc().ChangeSceneLoginToTop();
  h.Transition();
  h.Flush();
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
  EXPECT_TRUE(login.isNull());
  ASSERT_TRUE(h.sc().ScenePrevRT());
  EXPECT_EQ(h.sc().ScenePrevRT()->objectName(), "UsedScreen");
  EXPECT_FALSE(h.sc().ScenePrevRT()->visible());
}

TEST(SceneNavigation, ShowOnlyLoginLeavesTheLoginSceneAsTheOnlyEntry) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  h.sc().ShowOnlyLogin();
  // Login comes in from the left like a backward move, although it was not in the history. The
  // change drops Detail and Top, so nothing remains to go back to.
  EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), RestX(h, -1));
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), S::LoginSmsAndroid);
  EXPECT_EQ(h.History(), History({S::LoginSmsAndroid}));
}

TEST(SceneNavigation, AfterTransitionRefreshesTheShownScreenWhenAsked) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  // A request for one refresh, held until the slide is over. The controller clears it when it is
  // carried out, so later changes don't refresh again.
  h.sc().ChangeSceneAndUpdateTicketDat = true;
  h.sc().ChangeScene(S::Detail, false, true, true);
  auto* detail = SceneHarness::ScreenOf(h.sc().SceneCurrentRT());
  // 300 of 450: the panel is still sliding and the refresh must not have started. Transition then
  // runs the rest.
  h.Step(300);
  EXPECT_FALSE(detail->calls.contains("UpdateTicketDat"));
  h.Transition();
  EXPECT_EQ(detail->calls.count("UpdateTicketDat"), 1);
  EXPECT_FALSE(h.sc().ChangeSceneAndUpdateTicketDat);
}

TEST(SceneNavigation, BackWithReListRebuildsTheDestinationOnceThenClears) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  EXPECT_FALSE(h.sc().BackWithReList);  // the first change clears it
  h.sc().BackWithReList = true;
  h.sc().ChangeScene(S::Detail, false, true, true);
  auto* detail = SceneHarness::ScreenOf(h.sc().SceneCurrentRT());
  // Already 1 before any step: the rebuild happens inside ChangeScene, on the panel about to come
  // in, unlike the ticket refresh, which waits for the end of the slide. Forward changes use the
  // flag as well.
  EXPECT_EQ(detail->calls.count("ReList"), 1);
  EXPECT_FALSE(h.sc().BackWithReList);
  h.Transition();
  h.sc().ChangeScene(S::Entry, false, true, true);
  // The flag was used up by the change before, so this panel gets no rebuild.
  EXPECT_EQ(SceneHarness::ScreenOf(h.sc().SceneCurrentRT())->calls.count("ReList"), 0);
}

TEST(SceneNavigation, LeavingEntryForwardSwitchesFellowApprovalOff) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Entry, false, true, true);
  h.Transition();
  auto* entry = SceneHarness::ScreenOf(h.sc().SceneCurrentRT());
  entry->FellowApproval = true;
  h.sc().ChangeScene(S::Detail, false, true, true);
  // Checked without a step in between: approval goes off as the change begins, not when the slide
  // ends.
  EXPECT_TRUE(entry->calls.contains("FellowApprovalOff"));
  EXPECT_FALSE(entry->FellowApproval);
}

// Starts from level 100 and mode 1, values unlike those Entry sets, so that both the raising and
// the restoring can be seen.
TEST(SceneNavigation, EntryRaisesBrightnessAndLeavingRestoresIt) {
  SceneHarness::Options o = SceneHarness::SignedIn();
  o.profile.screenBrightness = 100;
  o.profile.screenBrightnessMode = 1;
  SceneHarness h(o);
  h.Start();
  h.sc().ChangeScene(S::Entry, false, true, true);
  // Both settings change when the slide begins. The mode matters too: on Android 1 is automatic
  // and 0 manual, and in automatic mode the system could dim the screen again.
  EXPECT_EQ(h.platform().systemSettingInt("screen_brightness"), 255);
  EXPECT_EQ(h.platform().systemSettingInt("screen_brightness_mode"), 0);
  h.Transition();
  h.sc().BackScene(true);
  // Restored as the slide back begins. The level and the mode both have to return, or the holder's
  // own setting would be lost.
  EXPECT_EQ(h.platform().systemSettingInt("screen_brightness"), 100);
  EXPECT_EQ(h.platform().systemSettingInt("screen_brightness_mode"), 1);
}

// ---- The back key

TEST(BackKey, AnswersInOrderOfPrecedence) {
  using W = PinoEnums::WindowBackStatus;
  struct Case {
    const char* name;
    bool loading;
    // Closed uses up the press. NotClosed ends it too, but sends the app to the background instead
    // of leaving the scene.
    W popup;
    bool menu;
    W modal;
    int historyDepth;  // 1: Top only; 2: Detail over Top
    bool backgrounded;
    S sceneAfter;
  };
  const Case cases[] = {
      {"loading overlay", true, W::NoWindow, false, W::NoWindow, 2, true, S::Detail},
      {"dialog closes", false, W::Closed, false, W::NoWindow, 2, false, S::Detail},
      {"dialog refuses", false, W::NotClosed, false, W::NoWindow, 2, true, S::Detail},
      {"menu open", false, W::NoWindow, true, W::NoWindow, 2, false, S::Detail},
      {"modal closes", false, W::NoWindow, false, W::Closed, 2, false, S::Detail},
      {"history", false, W::NoWindow, false, W::NoWindow, 2, false, S::Top},
      {"root", false, W::NoWindow, false, W::NoWindow, 1, true, S::Top},
  };
  for (const auto& c : cases) {
    SceneHarness h(SceneHarness::SignedIn());
    int menuBacks = 0;
    h.sc().ops.IsLoadingShown = [&] { return c.loading; };
    h.sc().ops.HistoryClosePopup = [&] { return c.popup; };
    h.sc().ops.MenuExists = [&] { return c.menu; };
    h.sc().ops.MenuHistoryBack = [&] { ++menuBacks; };
    h.sc().ops.HistoryCloseModal = [&] { return c.modal; };
    h.Start();
    if (c.historyDepth == 2) {
      h.sc().ChangeScene(S::Detail, false, true, true);
      h.Transition();
    }
    h.sc().NavigatinBarBack(false);
    // Run for every row, also where no slide is expected, so that one started by mistake has
    // settled and shows in CurrentScene.
    h.Transition();
    EXPECT_EQ(h.platform().movedToBack, c.backgrounded ? 1 : 0) << c.name;
    EXPECT_EQ(h.sc().CurrentScene(), c.sceneAfter) << c.name;
    EXPECT_EQ(menuBacks, c.menu ? 1 : 0) << c.name;
  }
}

TEST(BackKey, LoginTutorialAnswersBeforeTheHistory) {
  struct Case {
    int answer;
    int backgrounded;
  };
  // Answers 1 and 2 use up the press; 0 and 3 let it through. At login the history is empty, so a
  // press let through moves the app to the background.
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{3, 1}}) {
    SceneHarness h;
    h.sc().ops.LoginTutorialHistoryBack = [&] { return c.answer; };
    h.Start();
    h.sc().NavigatinBarBack(false);
    EXPECT_EQ(h.platform().movedToBack, c.backgrounded) << c.answer;
  }
}

// ---- Drag release

TEST(DragRelease, ShortDragSnapsBackLongDragCompletesTheBackMove) {
  struct Case {
    double share;
    bool completes;
  };
  // The two shares bracket the limit: a drag of 0.30 of the width returns, one of 0.40 goes
  // through.
  for (const Case c : {Case{0.30, false}, Case{0.40, true}}) {
    SceneHarness h(SceneHarness::SignedIn());
    h.Start();
    h.sc().ChangeScene(S::Detail, false, true, true);
    h.Transition();
    ScenePanel* detail = h.sc().SceneCurrentRT();
    ScenePanel* top = h.sc().ScenePrevRT();
    // The drag (gesture layer) moves both panels with the finger.
    const double a = c.share * h.sc().SceneLocalWidth;
    // Both panels get the same offset and stay edge to edge. With an origin of 0, a width of 1000
    // and a share of 0.40, Detail is at 400 and Top at -600. Top is hidden at rest, so it has to
    // be shown first.
    detail->setX(RestX(h, 0) + a);
    top->setVisible(true);
    top->setX(RestX(h, -1) + a);

    h.sc().ContentResetPosOrTransiton();
    EXPECT_TRUE(ScreenController::SceneChanging);
    // Half way through the release. For an origin of 0 and a width of 1000, the short drag has
    // gone from 300 back to 150, and the long one from 400 to 400 + 600 / 2 = 700. The tolerance
    // of 12 allows for the timing of a step.
    h.Step(150);
    EXPECT_NEAR(detail->x(), c.completes ? RestX(h, 0) + a + (h.sc().SceneLocalWidth - a) / 2 : a / 2, 12)
        << "linear easing, share " << c.share;
    h.Release();
    EXPECT_FALSE(ScreenController::SceneChanging) << c.share;
    if (c.completes) {
      EXPECT_EQ(h.sc().CurrentScene(), S::Top);
      EXPECT_EQ(h.History(), History({S::Top}));
      // The panel revealed by the drag is itself the new current one; it isn't replaced by a fresh
      // panel when the release ends.
      EXPECT_EQ(h.sc().SceneCurrentRT(), top);
      EXPECT_DOUBLE_EQ(top->x(), RestX(h, 0));
    } else {
      EXPECT_EQ(h.sc().CurrentScene(), S::Detail);
      EXPECT_DOUBLE_EQ(detail->x(), RestX(h, 0));
      // A release that returns has to put the neighbour back too, at rest and hidden, or Top would
      // stay in view beside Detail.
      EXPECT_DOUBLE_EQ(top->x(), RestX(h, -1));
      EXPECT_FALSE(top->visible());
    }
  }
}

TEST(DragRelease, BackTowardsEntryWithDuePreEntryPopupsSnapsBackAndShowsThem) {
  SceneHarness h(SceneHarness::SignedIn());
  std::function<void()> onConfirm;
  // Keeps the change for later and returns true to say that popups are up. The history assert
  // below shows that ChangeScene to Entry still goes through with this hook in place; it is the
  // drag back that is held.
  h.sc().ops.RaisePreEnterPopups = [&](std::function<void()> change) {
    onConfirm = std::move(change);
    return true;
  };
  h.Start();
  h.sc().ChangeScene(S::Entry, false, true, true);
  h.Transition();
  h.sc().ChangeScene(S::Detail, false, true, true);  // the entry screen's right-hand Detail
  h.Transition();
  ASSERT_EQ(h.History(), History({S::Detail, S::Entry, S::Top}));
  ScenePanel* detail = h.sc().SceneCurrentRT();
  // Half the width is beyond the 0.40 that completes a drag, so only the popups can be the reason
  // why this one returns.
  detail->setX(RestX(h, 0) + 0.5 * h.sc().SceneLocalWidth);

  h.sc().ContentResetPosOrTransiton();
  h.Release();
  EXPECT_EQ(h.sc().CurrentScene(), S::Detail);
  EXPECT_DOUBLE_EQ(detail->x(), RestX(h, 0));
  // Calling an empty std::function throws, so the test has to stop here if the hook was never
  // asked.
  ASSERT_TRUE(onConfirm);
  onConfirm();  // the last popup confirmed
  h.Transition();
  EXPECT_EQ(h.sc().CurrentScene(), S::Entry);
  EXPECT_EQ(h.History(), History({S::Entry, S::Top}));
}

TEST(DragRelease, LeftDragOnEntryRevealsDetailAndPushesIt) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Entry, false, true, true);
  h.Transition();
  ScenePanel* entry = h.sc().SceneCurrentRT();
  ScenePanel* detail = h.sc().SceneNextRT();
  // With an origin of 0 and a width of 1000, Entry is at -500 and Detail at 500, edge to edge in
  // the middle of a leftward drag.
  entry->setX(RestX(h, 0) - 0.5 * h.sc().SceneLocalWidth);
  detail->setVisible(true);
  detail->setX(RestX(h, 1) - 0.5 * h.sc().SceneLocalWidth);
  h.sc().ContentResetPosOrTransiton();
  h.Release();
  EXPECT_EQ(h.sc().CurrentScene(), S::Detail);
  // A drag to the left goes forward: Detail is put above Entry, whereas a completed drag to the
  // right takes the newest scene off.
  EXPECT_EQ(h.History(), History({S::Detail, S::Entry, S::Top}));
  EXPECT_EQ(h.sc().SceneCurrentRT(), detail);
  EXPECT_DOUBLE_EQ(detail->x(), RestX(h, 0));
  EXPECT_FALSE(ScreenController::SceneChanging);
}

TEST(DragRelease, NothingToRevealReturnsThePanelAndClearsTheGuard) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  ScenePanel* detail = h.sc().SceneCurrentRT();
  detail->setX(RestX(h, 0) - 200);  // left, but Detail has no right-hand neighbour
  h.sc().ContentResetPosOrTransiton();
  // The guard has to clear even though no scene changes. Left set, it would cause every later tap
  // to be dropped.
  h.Release();
  EXPECT_DOUBLE_EQ(detail->x(), RestX(h, 0));
  EXPECT_FALSE(ScreenController::SceneChanging);
}

// Navigation the system starts (a deep link, the 311 reset, a finished login)
// cannot wait for the holder to try again: a slide or drag release under way
// is finished first, so it never leaves the guard set or the history wiped
// under the old scene.
TEST(SceneNavigation, SystemNavigationDuringAMotionFinishesTheMotionFirst) {
  // Starts a motion and returns while it is still running; the assert on SceneChanging below
  // confirms that for each pairing.
  struct Motion {
    const char* name;
    std::function<void(SceneHarness&)> start;
  };
  const Motion motions[] = {
      {"slide to Detail",
       [](SceneHarness& h) {
         // Stops at 200 of 450, with Detail already the current panel but not yet at rest.
         h.sc().ChangeScene(S::Detail, false, true, true);
         h.Step(200);
       }},
      {"drag release on Detail",
       [](SceneHarness& h) {
         h.sc().ChangeScene(S::Detail, false, true, true);
         h.Transition();
         // A fifth of the width is below the 0.30 that still returns, so this release is on its
         // way back to Detail when it is left after 100, before its half-way point at 150.
         const double a = 0.2 * h.sc().SceneLocalWidth;
         h.sc().SceneCurrentRT()->setX(RestX(h, 0) + a);
         h.sc().ScenePrevRT()->setVisible(true);
         h.sc().ScenePrevRT()->setX(RestX(h, -1) + a);
         h.sc().ContentResetPosOrTransiton();
         h.Step(100);
       }},
  };
  struct Request {
    const char* name;
    std::function<void(SceneHarness&)> run;
    MarouScene scene;
    History history;
  };
  const Request requests[] = {
      {"deep link",
       [](SceneHarness&) {
         // Reported through AppLifecycle, not to the controller, so the path from the platform
         // event to the scene change is covered too.
         AppLifecycle::instance().ReportLinkReceived(
             QStringLiteral("https://x.example/ulink/app.html?ex_app=ART01"));
       },
       S::Top, History({S::Top})},
      {"only login (311)", [](SceneHarness& h) { h.sc().ShowOnlyLogin(); }, S::LoginSmsAndroid,
       History({S::LoginSmsAndroid})},
      {"login to top", [](SceneHarness& h) { h.sc().ChangeSceneLoginToTop(); }, S::Top, History({S::Top})},
      {"launch app", [](SceneHarness& h) { h.sc().ChangeSceneLaunchApp(); }, S::Top, History({S::Top})},
  };
  // Pairs each of the 2 motions with each of the 4 requests. Every pairing gets a harness of its
  // own, so no guard or history carries over from the one before.
  for (const Motion& m : motions) {
    for (const Request& r : requests) {
      SCOPED_TRACE(std::string(m.name) + " / " + r.name);
      SceneHarness h(SceneHarness::SignedIn());
      h.Start();
      m.start(h);
      ASSERT_TRUE(ScreenController::SceneChanging);
      r.run(h);
      h.Transition();
      h.Flush();
      EXPECT_FALSE(ScreenController::SceneChanging);
      EXPECT_EQ(h.sc().CurrentScene(), r.scene);
      EXPECT_EQ(h.History(), r.history);
      ASSERT_NE(h.sc().SceneCurrentRT(), nullptr);
      // The panel's own scene is compared as well as the controller's: finishing the old motion
      // late could leave the new scene recorded over the old panel.
      EXPECT_EQ(h.sc().SceneCurrentRT()->scene(), r.scene);
      EXPECT_DOUBLE_EQ(h.sc().SceneCurrentRT()->x(), RestX(h, 0));
      // Navigation goes on working.
      const MarouScene onward = r.scene == S::Top ? S::Detail : S::LoginPhone;
      // A guard left set would drop this change, and the scene would stay where the request put
      // it. The target differs because Detail is opened from Top and LoginPhone from login.
      h.sc().ChangeScene(onward, false, true, r.scene == S::Top);
      h.Transition();
      EXPECT_EQ(h.sc().CurrentScene(), onward);
    }
  }
}
