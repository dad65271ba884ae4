// The timed overlays: the short message's travel, the fading popup and the
// modal window, all stepped on the manual clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "core/ModalScreen.h"
#include "core/PopupScreen.h"
#include "core/PopupStack.h"
#include "core/ShortMessageScreen.h"
#include "support/ManualClock.h"

using Back = PinoEnums::WindowBackStatus;

namespace {

// A fading popup as the allocation screen or the pickers would be.
class FadingPopup : public PopupScreen {
 public:
  explicit FadingPopup(PopupStack* stack) : PopupScreen(stack) {}
  // The tests look at opacity and stack behaviour only, so there is no template to name.
  QUrl templateUrl() const override { return {}; }
};

// Gives each test its own popup stack on a manual clock, so motion advances only when the test
// says so. User-visible log lines are collected for counting, and debug lines are dropped.
class OverlayMotionTest : public testing::Test {
 protected:
  OverlayMotionTest() {
    stack.services.log = [this](const QString& line) { logLines << line; };
    stack.services.debugLog = [](const QString&) {};
  }
  // No event loop runs in these tests, so objects released with deleteLater would linger. This
  // delivers the pending deletions at once.
  static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Declared before the stack, so the manual clock is in place when the stack is built and is
  // still there while the stack is destroyed.
  ManualClockScope clock;
  PopupStack stack;
  QStringList logLines;
};

TEST_F(OverlayMotionTest, ShortMessageWaitsThenSlidesInStaysAndSlidesOut) {
  int callbacks = 0;
  stack.ShowShortMessageScreen("分配しました", [&] { ++callbacks; });
  // A QPointer turns null when its object is deleted, which lets the last line of the test see the
  // deletion.
  QPointer<ShortMessageScreen> message = stack.currentShortMessageScreen();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->message(), QStringLiteral("\n分配しました"));
  EXPECT_DOUBLE_EQ(message->offset(), 1.0);

  clock->advance(ShortMessageScreen::ArriveDelayMs - 20);
  EXPECT_DOUBLE_EQ(message->offset(), 1.0) << "still waiting above the edge";
  clock->advance(20 + ShortMessageScreen::MoveMs / 2);
  // Quartic ease-out covers most of the way in the first half.
  EXPECT_LT(message->offset(), 0.2);
  // Halfway through, a quartic ease-out has 0.5 to the fourth power, about 0.06, of the way left.
  // The bound of 0.2 leaves room for the size of the clock's steps.
  EXPECT_GT(message->offset(), 0.0);
  clock->advance(ShortMessageScreen::MoveMs);
  EXPECT_DOUBLE_EQ(message->offset(), 0.0);

  // Three seconds after Show it starts back out.
  const qint64 elapsed = ShortMessageScreen::ArriveDelayMs + 3 * ShortMessageScreen::MoveMs / 2;
  // The stay is counted from Show, not from arrival. The advances so far add up to the arrival
  // delay plus one and a half moves, so this one stops 40 ms short of StayMs and the next ends 20
  // ms past it.
  clock->advance(ShortMessageScreen::StayMs - elapsed - 40);
  EXPECT_FALSE(message->isLeaving());
  clock->advance(60);
  EXPECT_TRUE(message->isLeaving());
  EXPECT_EQ(callbacks, 0);
  clock->advance(ShortMessageScreen::MoveMs + 20);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(stack.currentShortMessageScreen(), nullptr);
  // The stack has already let go of the message, but the object itself lives until its deferred
  // deletion is delivered.
  FlushDeletes();
  EXPECT_TRUE(message.isNull());
}

TEST_F(OverlayMotionTest, ShortMessageClosedEarlyLeavesFromWhereItIsAndCallsBackOnce) {
  int callbacks = 0;
  stack.ShowShortMessageScreen("m", [&] { ++callbacks; });
  ShortMessageScreen* message = stack.currentShortMessageScreen();
  clock->advance(700);
  // 700 ms falls after the message has started to move or before it has fully arrived, so the
  // offset is above zero and there is a place to leave from.
  const double partWay = message->offset();
  ASSERT_GT(partWay, 0.0);
  message->CloseTapped();
  // The second tap must neither log nor restart the way out, hence the single log line and the
  // single callback.
  message->CloseTapped();
  EXPECT_EQ(logLines.count(QStringLiteral("W_Tap!: ShortMessageScreen CloseTapped")), 1);
  clock->advance(16);
  EXPECT_GE(message->offset(), partWay);
  // Runs well past the time of the normal automatic close too, which shows that it does not call
  // back a second time.
  clock->advance(ShortMessageScreen::MoveMs + ShortMessageScreen::StayMs);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(stack.currentShortMessageScreen(), nullptr);
}

TEST_F(OverlayMotionTest, NewShortMessageReplacesTheOldOneWithoutItsCallback) {
  int firstCallbacks = 0, secondCallbacks = 0;
  stack.ShowShortMessageScreen("first", [&] { ++firstCallbacks; });
  clock->advance(1000);
  stack.ShowShortMessageScreen("second", [&] { ++secondCallbacks; });
  EXPECT_EQ(stack.currentShortMessageScreen()->message(), QStringLiteral("\nsecond"));
  FlushDeletes();
  // Long enough for both messages to have run their course, so a callback left over from the first
  // would have been counted.
  clock->advance(4000);
  EXPECT_EQ(firstCallbacks, 0);
  EXPECT_EQ(secondCallbacks, 1);
}

TEST_F(OverlayMotionTest, FadingPopupFadesInAndOnBackKeyFadesOutThenLeavesTheStack) {
  int closes = 0;
  auto* popup = stack.CreatePopup<FadingPopup>();
  popup->Show([&] { ++closes; });
  stack.AddPopupScreen(popup, PinoEnums::PopupHierarchy::PreEnter);
  EXPECT_DOUBLE_EQ(popup->opacity(), 0.0);
  clock->advance(PopupScreen::SHOW_DURATION / 2);
  EXPECT_NEAR(popup->opacity(), 0.5, 0.12);
  clock->advance(PopupScreen::SHOW_DURATION);
  EXPECT_DOUBLE_EQ(popup->opacity(), 1.0);

  // Closed is answered as soon as the fade begins. The popup stays on the stack, and its callback
  // waits, until the fade has ended.
  EXPECT_EQ(stack.HistoryClosePopup(), Back::Closed);
  EXPECT_EQ(closes, 0) << "the callback waits for the fade";
  EXPECT_EQ(stack.HistoryClosePopup(), Back::Closed);  // a second back key during the fade is ignored
  clock->advance(PopupScreen::HIDE_DURATION + 16);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
}

TEST_F(OverlayMotionTest, FadingPopupWithoutCloseButtonRefusesBackKeyAndBackgroundTap) {
  auto* popup = stack.CreatePopup<FadingPopup>();
  popup->SetCloseVisible(false);
  popup->Show({});
  stack.AddPopupScreen(popup, PinoEnums::PopupHierarchy::Default);
  // NotClosed means a popup is open but refuses, unlike NoWindow, which the modal test gets when
  // there is nothing to close.
  EXPECT_EQ(stack.HistoryClosePopup(), Back::NotClosed);
  popup->BackgroundTapped();
  clock->advance(100);
  EXPECT_EQ(stack.PopupScreens().size(), 1);
  EXPECT_FALSE(popup->isClosing());
}

TEST_F(OverlayMotionTest, ModalSlidesUpAndOnHideSlidesDownThenAnswersByItsOutcome) {
  // Both outcomes run on the same stack, so the second pass also shows that a finished modal
  // leaves room for the next.
  for (bool positive : {true, false}) {
    int pos = 0, neg = 0;
    auto* modal = new ModalScreen(&stack);
    stack.ShowModalScreen(
        modal, [&] { ++pos; }, [&] { ++neg; });
    EXPECT_DOUBLE_EQ(modal->offset(), 1.0);
    clock->advance(ModalScreen::Duration + 16);
    EXPECT_DOUBLE_EQ(modal->offset(), 0.0);
    EXPECT_EQ(modal->footerNextTitle(), stack.Text("ModalBtnCloseTitle"));

    // Set before the tap, since the outcome decides which of the two callbacks runs when the slide
    // down ends.
    modal->DoPositive = positive;
    modal->FooterNextTapped();
    EXPECT_FALSE(modal->headerBackgroundVisible());
    clock->advance(ModalScreen::Duration / 2);
    // Half of the slide has passed and neither callback may have run yet.
    EXPECT_EQ(pos + neg, 0);
    clock->advance(ModalScreen::Duration);
    EXPECT_EQ(pos, positive ? 1 : 0);
    EXPECT_EQ(neg, positive ? 0 : 1);
    EXPECT_EQ(stack.currentModalScreen(), nullptr);
    FlushDeletes();
  }
}

TEST_F(OverlayMotionTest, BackKeyOnTheModalPrefersTheFooterBackAction) {
  EXPECT_EQ(stack.HistoryCloseModal(), Back::NoWindow);
  auto* modal = new ModalScreen(&stack);
  stack.ShowModalScreen(modal);
  int backs = 0;
  modal->SetNavigationBack("戻る", [&] { ++backs; });
  // The footer back action takes the key: it runs once, the modal stays open, and the answer is
  // still Closed because the key was used.
  EXPECT_EQ(stack.HistoryCloseModal(), Back::Closed);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(modal->isHiding());

  auto* plain = new ModalScreen(&stack);
  stack.ShowModalScreen(plain);
  EXPECT_EQ(stack.currentModalScreen(), plain) << "a new modal replaces the old one";
  // Without a back action, the key hides the modal as the next button would.
  EXPECT_EQ(stack.HistoryCloseModal(), Back::Closed);
  EXPECT_TRUE(plain->isHiding());

  plain->SetFooterNextVisible(false);
  // The clock has not moved since plain began to hide, so this modal replaces one that is still on
  // its way out.
  auto* stuck = new ModalScreen(&stack);
  stack.ShowModalScreen(stuck);
  stuck->SetFooterNextVisible(false);
  // With neither a back action nor a visible next button, the answer is NoWindow even though a
  // modal is showing.
  EXPECT_EQ(stack.HistoryCloseModal(), Back::NoWindow);
}

}  // namespace
