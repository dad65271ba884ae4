/*
 * Checks delays, tweens and Qt animations against a clock that moves only when a test advances it.
 * Each test installs its own ManualClockScope before it starts anything timed, then steps the
 * clock and looks at what has fired. Advancing delivers due delays and animation progress, while
 * sleeping moves the date and the running time without frames. Completion callbacks are checked
 * both for arriving on time and for staying away after a cancel, a stop or the loss of their
 * context.
 */
#include <gtest/gtest.h>

#include <QPropertyAnimation>
#include <QVariantAnimation>

#include "core/TimeSource.h"
#include "core/Tween.h"
#include "support/ManualClock.h"

TEST(TimeSource, DelaysFireInDeadlineOrderWhenTheClockReachesThem) {
  ManualClockScope clock;
  QStringList order;
  auto& ts = TimeSource::instance();
  ts.after(300, nullptr, [&] { order << "300"; });
  ts.after(100, nullptr, [&] { order << "100"; });
  const auto cancelled = ts.after(200, nullptr, [&] { order << "200"; });
  ts.cancel(cancelled);
  clock->advance(99);
  EXPECT_TRUE(order.isEmpty());
  // From 99 to 349 ms in one step, which passes both remaining deadlines. They must still run by
  // deadline, although the 300 ms delay was registered first.
  clock->advance(250);
  EXPECT_EQ(order, QStringList({"100", "300"}));
}

TEST(TimeSource, DelayIsDroppedWhenItsContextIsGone) {
  ManualClockScope clock;
  bool ran = false;
  auto* context = new QObject;
  TimeSource::instance().after(10, context, [&] { ran = true; });
  // Gone before the 10 ms are up, so the callback must not run when the deadline passes.
  delete context;
  clock->advance(50);
  EXPECT_FALSE(ran);
}

TEST(TimeSource, SleepMovesRunningTimeWithoutFrames) {
  ManualClockScope clock;
  int frames = 0;
  QObject::connect(&TimeSource::instance(), &TimeSource::frame, [&](qint64) { ++frames; });
  const QDateTime before = clock->now();
  clock->sleep(60 * 60 * 1000);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(clock->runningMs(), 60 * 60 * 1000);
  EXPECT_EQ(before.secsTo(clock->now()), 3600);
}

TEST(Tween, QuarticEaseOutReachesItsEndExactlyAtItsDuration) {
  ManualClockScope clock;
  Tween tween;
  double value = -1;
  bool done = false;
  tween.start(0, 100, 450, QEasingCurve::OutQuart, [&](double v) { value = v; }, [&] { done = true; });
  // At 224 of 450 ms the curve gives 1 - (1 - 0.498)^4, about 0.936, so the value is near 93.6.
  clock->advance(224);
  // Quartic ease-out is well past half-way at half the time.
  EXPECT_GT(value, 90);
  EXPECT_FALSE(done);
  // 224 + 226 is exactly 450, so the end value and the completion are due in this very step, not
  // in a later frame.
  clock->advance(226);
  EXPECT_DOUBLE_EQ(value, 100);
  EXPECT_TRUE(done);
}

TEST(Tween, StopSuppressesCompletion) {
  ManualClockScope clock;
  Tween tween;
  bool done = false;
  tween.start(0, 1, 300, QEasingCurve::Linear, {}, [&] { done = true; });
  clock->advance(100);
  tween.stop();
  // Runs well past the 300 ms duration, so a completion merely postponed by the stop would show
  // up.
  clock->advance(500);
  EXPECT_FALSE(done);
}

TEST(TimeSource, QtAnimationsFollowTheManualClock) {
  ManualClockScope clock;
  QVariantAnimation anim;
  anim.setStartValue(0.0);
  anim.setEndValue(1.0);
  anim.setDuration(300);
  anim.start();
  clock->advance(150);
  // The tolerance of 0.06 is 18 ms of the 300, about one frame, since the animation may lag the
  // clock by a frame.
  EXPECT_NEAR(anim.currentValue().toDouble(), 0.5, 0.06);
  clock->advance(200);
  EXPECT_EQ(anim.state(), QAbstractAnimation::Stopped);
}
