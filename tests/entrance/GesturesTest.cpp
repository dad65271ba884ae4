// The tear gesture's rules (direction, distance, which finger is measured),
// the touch reports, the zoom, and the QR image.
#include <gtest/gtest.h>

#include <QtMath>

#include "core/PopupStack.h"
#include "entrance/QRCode.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"
#include "entrance/TouchGestures.h"
#include "support/SceneHarness.h"

namespace {

using Phase = TouchPoint::Phase;

// The zero default for delta lets Began and Ended touches go out without movement, so only the
// Moved frames of a stroke carry a distance.
TouchPoint P(int id, QPointF pos, Phase phase, QPointF delta = {}) {
  TouchPoint t;
  t.fingerId = id;
  t.position = pos;
  t.deltaPosition = delta;
  t.phase = phase;
  return t;
}

// A two-finger stroke by v from start (window pixels), in `steps` frames.
std::vector<Touches> Stroke(QPointF start, QPointF v, int steps = 4, QPointF gap = {40, 0}) {
  std::vector<Touches> frames;
  // Both fingers come down in the same frame, so each of them has a start from which a distance
  // can be measured.
  frames.push_back({P(1, start, Phase::Began), P(2, start + gap, Phase::Began)});
  for (int i = 1; i <= steps; ++i) {
    // From x 50 with v = (200, 0) and four steps, finger 1 stands at 100, 150, 200 and 250, each
    // time with a delta of 50. The deltas add up to v, so a reader of positions and a reader of
    // deltas see the same stroke.
    const QPointF at = start + v * (double(i) / steps);
    const QPointF d = v / steps;
    frames.push_back({P(1, at, Phase::Moved, d), P(2, at + gap, Phase::Moved, d)});
  }
  const QPointF end = start + v;
  // The lift repeats the last position with a zero delta, so it adds nothing to the length of the
  // stroke.
  frames.push_back({P(1, end, Phase::Ended), P(2, end + gap, Phase::Ended)});
  return frames;
}

struct Recorder {
  std::vector<Swipe> swipes;
  int downs = 0, ups = 0;
  std::vector<QPointF> moves;
};

// Feeds the same touch frames to a SwipeManager, which decides whether a stroke counts, and a
// TouchManager, which reports touches and movement. Their signals end up in rec_, and the tests
// compare it after the frames have run.
class TearGesture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The width sets the shortest stroke that counts: a fifth of 390 is 78 px.
    swipe_ = std::make_unique<SwipeManager>(390);
    swipe_->HasHitACollider = [this](const QPointF& p) { return area_.contains(p); };
    // Both managers ask the same rectangle, so a difference between their reports comes from which
    // finger they look at and not from the area.
    touch_.HasHitACollider = swipe_->HasHitACollider;
    touch_.listenDown = touch_.listenMoves = true;
    swipe_->Listen(true);
    QObject::connect(swipe_.get(), &SwipeManager::OnSwipeDetected, [this](Swipe s) { rec_.swipes.push_back(s); });
    QObject::connect(&touch_, &TouchManager::OnTouchDownDetected, [this] { ++rec_.downs; });
    QObject::connect(&touch_, &TouchManager::OnTouchUpDetected, [this] { ++rec_.ups; });
    QObject::connect(&touch_, &TouchManager::OnTouchPosition, [this](QPointF d) { rec_.moves.push_back(d); });
    // The axis and the finger flag are static and outlive the fixture, so each test sets them to a
    // known state before its first frame.
    SwipeManager::SwipeDir = Swipe2Dir::Horizon;
    TouchManager::fingersDown = false;
  }
  // One test switches the static axis to Vertical; without this the change would leak into tests
  // that do not use the fixture.
  void TearDown() override { SwipeManager::SwipeDir = Swipe2Dir::Horizon; }
  void Run(const std::vector<Touches>& frames) {
    for (const auto& f : frames) {
      swipe_->Frame(f);
      touch_.Frame(f, 1.0 / 60);
    }
  }
  // Covers y from 300 to 600 over the full width. A finger at y 400 starts inside it, one at y 250
  // above it.
  QRectF area_{0, 300, 390, 300};
  std::unique_ptr<SwipeManager> swipe_;
  TouchManager touch_;
  Recorder rec_;
};

}  // namespace

// In the four-direction mode a stroke is vertical once the vertical part of its unit vector passes
// 0.5, which is at 30 degrees and not 45. So 31 degrees (sine 0.515) is Up, while 25 degrees (sine
// 0.423) stays Right. The eight-direction mode calls the same 31 degrees UpRight.
TEST(SwipeDirection, FourDirectionsGiveUpAndDownTheWiderSectors) {
  const double up = -1;  // window y grows downwards
  struct Case {
    double degreesAboveHorizontal;
    Swipe four;
    Swipe eight;
  } cases[] = {{35, Swipe::Up, Swipe::UpRight},  {25, Swipe::Right, Swipe::Right},
               {31, Swipe::Up, Swipe::UpRight}, {90, Swipe::Up, Swipe::Up},
               {-60, Swipe::Down, Swipe::DownRight}, {180, Swipe::Left, Swipe::Left},
               {170, Swipe::Left, Swipe::Left}};
  for (const auto& c : cases) {
    const double a = qDegreesToRadians(c.degreesAboveHorizontal);
    const QPointF v(qCos(a) * 100, up * qSin(a) * 100);
    EXPECT_EQ(SwipeManager::GetSwipeDirByTouch(v, false), c.four) << c.degreesAboveHorizontal;
    EXPECT_EQ(SwipeManager::GetSwipeDirByTouch(v, true), c.eight) << c.degreesAboveHorizontal;
  }
  // Either side of the 0.5 threshold.
  EXPECT_EQ(SwipeManager::GetSwipeDirByTouch(QPointF(qSqrt(1 - 0.49 * 0.49), -0.49), false), Swipe::Right);
  // Vertical parts of 0.49 and 0.51 on a unit vector are angles of about 29.3 and 30.7 degrees.
  EXPECT_EQ(SwipeManager::GetSwipeDirByTouch(QPointF(qSqrt(1 - 0.51 * 0.51), -0.51), false), Swipe::Up);
  // A stroke without length has no direction; it must give None and not fall into one of the
  // sectors.
  EXPECT_EQ(SwipeManager::GetSwipeDirByTouch(QPointF(), false), Swipe::None);
}

TEST(SwipeDirection, APointGivenFromTheBottomLeftIsTurnedOnce) {
  // A platform that reports y upwards: 100 px from the bottom of an 844 px screen.
  EXPECT_EQ(TouchPoint::FromBottomLeft(QPointF(10, 100), 844), QPointF(10, 744));
  const QPointF from = TouchPoint::FromBottomLeft(QPointF(0, 100), 844);
  const QPointF to = TouchPoint::FromBottomLeft(QPointF(0, 400), 844);
  // The points turn into y 744 and y 444, so the difference is (0, -300), which is Up in window
  // coordinates. Turning it a second time would make an upward stroke read as Down.
  EXPECT_EQ(SwipeManager::GetSwipeDirByTouch(to - from, false), Swipe::Up);
}

// The strokes are 78 and 77.5 px long, so the limit itself still counts. The touch reports do not
// depend on the length: both strokes give a down and an up, but just one gives a swipe.
TEST_F(TearGesture, AStrokeOfAFifthOfTheWidthCountsAndAShorterOneDoesNot) {
  const double fifth = 390 * 0.2;
  Run(Stroke({50, 400}, {fifth, 0}));
  Run(Stroke({50, 400}, {fifth - 0.5, 0}));
  EXPECT_EQ(rec_.swipes, std::vector<Swipe>({Swipe::Right}));
  EXPECT_EQ(rec_.downs, 2);
  EXPECT_EQ(rec_.ups, 2);
}

TEST_F(TearGesture, TheSecondFingerAloneOnTheAreaMovesTheStripButTearsNothing) {
  // Finger 1 starts above the area, finger 2 inside it.
  Run(Stroke({50, 250}, {200, 0}, 4, {0, 100}));
  // Finger 1 starts at y 250, outside the area, and finger 2 at y 350, inside it. The tear is
  // measured on the first finger, so 200 px of travel gives no swipe, while the touch reports
  // accept the second finger.
  EXPECT_TRUE(rec_.swipes.empty());
  EXPECT_EQ(rec_.downs, 1);
  EXPECT_EQ(rec_.ups, 1);
  EXPECT_FALSE(rec_.moves.empty());
}

TEST_F(TearGesture, AFingerThatCameDownLaterHasNoStartAndReportsNothing) {
  std::vector<Touches> frames = {
      {P(1, {50, 400}, Phase::Began), P(2, {90, 400}, Phase::Began)},
      // Both lift but a third finger is listed first in the last frame with touches.
      {P(3, {300, 400}, Phase::Began), P(1, {300, 400}, Phase::Moved)},
      {P(3, {300, 400}, Phase::Ended)},
  };
  Run(frames);
  // Finger 3 stands 250 px from where finger 1 came down. Measured against that start it would
  // pass the 78 px limit and count as a tear, although it never moved.
  EXPECT_TRUE(rec_.swipes.empty());
}

TEST_F(TearGesture, MovementsAreReportedAlongTheSwipeAxisOnly) {
  SwipeManager::SwipeDir = Swipe2Dir::Vertical;
  Run({{P(1, {50, 400}, Phase::Began), P(2, {90, 400}, Phase::Began)},
       {P(1, {60, 400}, Phase::Moved, {10, 0}), P(2, {100, 400}, Phase::Moved, {10, 0})},
       {P(1, {60, 380}, Phase::Moved, {0, -20}), P(2, {100, 380}, Phase::Moved, {0, -20})},
       {P(1, {60, 380}, Phase::Ended), P(2, {100, 380}, Phase::Ended)}});
  // The sideways frame has no vertical movement: nothing is raised for it.
  ASSERT_EQ(rec_.moves.size(), 1u);
  EXPECT_EQ(rec_.moves[0], QPointF(0, -20));
}

// Listen(false) holds back the signal, not the tracking. The static isInWorking still covers the
// time from the first touch to the lift, and the direction is still stored. The zoom reads that
// flag to keep a pinch from starting during a stroke.
TEST_F(TearGesture, StoppingDeliveryKeepsTrackingSoThePinchStaysBlocked) {
  swipe_->Listen(false);
  const auto frames = Stroke({50, 400}, {200, 0});
  // The first frame goes in alone so that the flag can be read while the fingers are still down.
  swipe_->Frame(frames[0]);
  EXPECT_TRUE(SwipeManager::isInWorking);
  for (size_t i = 1; i < frames.size(); ++i) swipe_->Frame(frames[i]);
  EXPECT_FALSE(SwipeManager::isInWorking);
  EXPECT_TRUE(rec_.swipes.empty());
  EXPECT_EQ(swipe_->swipeDirection(), Swipe::Right);
}

// Walks from Top through Detail to Entry, reading the gate on the way, and then puts up one
// overlay after another. Each overlay is hidden before the next one appears, so a refusal can be
// put down to the one that is showing.
TEST(EntryGestureGate, GesturesCountOnlyOnTheEntrySceneWithNothingOverIt) {
  SceneHarness::Options options;
  options.sessionId = QStringLiteral("s");
  SceneHarness h(options);
  PopupStack::Install(h.sc());
  h.Start();
  EXPECT_FALSE(EntryGesturesAllowed());  // Top
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  h.Transition();
  h.sc().ChangeScene(MarouScene::Entry, false, true, true);
  EXPECT_FALSE(EntryGesturesAllowed());  // the slide runs
  h.Transition();
  ASSERT_EQ(h.sc().CurrentScene(), MarouScene::Entry);
  EXPECT_TRUE(EntryGesturesAllowed());
  h.sc().popupStack->ShowLoadingScreen();
  EXPECT_FALSE(EntryGesturesAllowed());
  h.sc().popupStack->HideLoadingScreen();
  h.sc().popupStack->ShowShortMessageScreen(QStringLiteral("x"));
  EXPECT_FALSE(EntryGesturesAllowed());
  h.sc().popupStack->HideShortMessageScreen();
  h.sc().popupStack->ShowErrorScreen(501);
  EXPECT_FALSE(EntryGesturesAllowed());
}

// ---- Zoom

namespace {

// Drives the zoom with hand-made frames on a harness that has started on Top. The ease back runs
// on frames without touches, so a test has to call Release to see the scale settle.
class Zoom : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneHarness::Options options;
    options.sessionId = QStringLiteral("s");
    h_ = std::make_unique<SceneHarness>(options);
    h_->Start();
    zoom_.ThisScene = MarouScene::Top;
    // A 390 x 844 window, 0.52 px per unit, an area inset 100 units at the top.
    zoom_.StartPinch(750, 100, 0, QPointF(390, 844), 0.52);
  }
  // The scale follows the ratio of the two finger distances, so Pinch(100, 300) asks for 3. The
  // fingers stay down at the end; the pinch is over only when an empty frame follows.
  void Pinch(double fromDist, double toDist) {
    const QPointF c(195, 500);
    zoom_.PinchFrame({P(1, c - QPointF(fromDist / 2, 0), Phase::Began), P(2, c + QPointF(fromDist / 2, 0), Phase::Began)},
                     false);
    zoom_.PinchFrame({P(1, c - QPointF(toDist / 2, 0), Phase::Moved), P(2, c + QPointF(toDist / 2, 0), Phase::Moved)},
                     false);
  }
  void Release(int frames) {
    for (int i = 0; i < frames; ++i) zoom_.PinchFrame({}, false);
  }
  std::unique_ptr<SceneHarness> h_;
  SwipeTransitoinAndPinchScale zoom_;
};

}  // namespace

TEST_F(Zoom, PinchingDownStopsAtTheMinimumAndEasesBackAfterRelease) {
  // The ratio 50 / 200 asks for 0.25, which is held at the minimum of 0.6.
  Pinch(200, 50);
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), SwipeTransitoinAndPinchScale::MinScale);
  Release(1);
  EXPECT_FALSE(zoom_.isPinchDoing());
  // One empty frame closes a quarter of the gap to 1: 0.6 + 0.4 / 4 = 0.7.
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), 0.6 + (1 - 0.6) / 4);
  Release(20);
  // Quarter steps alone would come close to 1 without reaching it, so the exact comparison also
  // checks that the ease ends on its target.
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), 1.0);
}

TEST_F(Zoom, AboveTheMaximumItEasesToTwoAndADoubleTapGoesBackToDefault) {
  Pinch(100, 300);
  // The maximum of 2 does not hold while the fingers are down: the scale goes to 3 and comes back
  // after the release.
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), 3.0);
  Release(30);
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), 2.0);
  // While zoomed one finger pans, within the range.
  zoom_.PinchFrame({P(1, {100, 500}, Phase::Began)}, false);
  zoom_.PinchFrame({P(1, {5000, 500}, Phase::Moved)}, false);
  // The finger travels 4900 px, far past the edge, so the pan stops at its limit. At scale 2 that
  // is 2 * 375 - 375 = 375 units, where 375 is half of the 750 unit width.
  EXPECT_DOUBLE_EQ(zoom_.pivotPos().x(), std::abs(2.0 * 375 - 375));
  TouchPoint tap = P(1, {100, 500}, Phase::Began);
  tap.tapCount = 2;
  zoom_.PinchFrame({tap}, false);
  Release(30);
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), 1.0);
}

TEST_F(Zoom, NoPinchStartsWhileATearStrokeRuns) {
  // The flag is static and set by hand here, so it is cleared right after the pinch; left on, it
  // would block the pinches of later tests.
  SwipeManager::isInWorking = true;
  Pinch(100, 300);
  SwipeManager::isInWorking = false;
  EXPECT_FALSE(zoom_.isPinchDoing());
  EXPECT_DOUBLE_EQ(zoom_.currentScale(), 1.0);
}

// ---- QR image

TEST(QRCodeImage, TheShownPictureHoldsTheEncodersSymbolForTheText) {
  const QString text = QStringLiteral("0012345678A012");
  const QImage full = QRCode::Encode(text);
  ASSERT_EQ(full.size(), QSize(256, 256));
  const QImage shown = QRCode::EncodeShown(text);
  // The shown picture is 40 px smaller each way than the encoded one, so coordinates worked out
  // for the full image have to be moved by ShownCut.
  ASSERT_EQ(shown.size(), QSize(216, 216));
  int width = 0;
  std::vector<bool> dark;
  ASSERT_TRUE(QRCode::Modules(text, &width, &dark));
  // Read every module back at its centre (quiet zone of four modules).
  const double module = 256.0 / (width + 2 * QRCode::QuietZone);
  int wrong = 0;
  for (int my = 0; my < width; ++my)
    for (int mx = 0; mx < width; ++mx) {
      const int x = int((mx + QRCode::QuietZone + 0.5) * module) - QRCode::ShownCut;
      const int y = int((my + QRCode::QuietZone + 0.5) * module) - QRCode::ShownCut;
      const bool isDark = qGray(shown.pixel(x, y)) < 128;
      // The modules lie row by row in one vector. Mismatches are counted, so a broken picture
      // gives one failure and not hundreds.
      if (isDark != dark[size_t(my * width + mx)]) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  // The quiet zone is white on every side of the picture shown.
  for (int i = 0; i < 216; ++i) {
    EXPECT_EQ(qGray(shown.pixel(i, 0)), 255);
    EXPECT_EQ(qGray(shown.pixel(0, i)), 255);
  }
  // An empty text gives a null image, not a blank one.
  EXPECT_TRUE(QRCode::Encode(QString()).isNull());
}
