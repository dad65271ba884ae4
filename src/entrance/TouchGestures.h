#pragma once
// The two-finger tear gesture of the entry screen. TouchManager reports when
// two fingers come down with one on the swipe area, how the first finger
// moves, and when all fingers are lifted; SwipeManager measures the finished
// two-finger stroke and reports its direction.
//
// Coordinates: every position here is in window pixels with Qt's convention,
// origin top left and y growing downwards, so "up" is negative y. Qt's touch
// and mouse events already arrive that way; a source that reports y growing
// upwards from the bottom left goes through TouchPoint::FromBottomLeft, the
// one place where the two conventions meet.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class SwipeTransitoinAndPinchScale;

namespace Gestures {
Q_NAMESPACE
enum class Swipe : int { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6, DownLeft = 7, DownRight = 8 };
Q_ENUM_NS(Swipe)
enum class Swipe2Dir : int { Horizon = 1, Vertical = 2 };
Q_ENUM_NS(Swipe2Dir)
}  // namespace Gestures
using Gestures::Swipe;
using Gestures::Swipe2Dir;

// The direction vectors in window coordinates (up is towards the top of the
// screen). The diagonals are not normalised.
namespace CardinalDirection {
inline const QPointF Up{0, -1};
inline const QPointF Down{0, 1};
inline const QPointF Right{1, 0};
inline const QPointF Left{-1, 0};
inline const QPointF UpRight{1, -1};
inline const QPointF UpLeft{-1, -1};
inline const QPointF DownRight{1, 1};
inline const QPointF DownLeft{-1, 1};
}  // namespace CardinalDirection

struct TouchPoint {
  enum class Phase { Began, Moved, Stationary, Ended, Cancelled };
  int fingerId = 0;
  QPointF position;       // window pixels, y down
  QPointF deltaPosition;  // movement since the previous frame
  double deltaTime = 0;   // seconds since it last changed (0 counts as one frame)
  Phase phase = Phase::Began;
  int tapCount = 1;

  // A point given with y growing upwards from the bottom of a screen of this height.
  static QPointF FromBottomLeft(const QPointF& p, double screenHeight) { return {p.x(), screenHeight - p.y()}; }
};
using Touches = QList<TouchPoint>;

// Whether gestures count right now: the Entry scene is current, no scene
// change runs and no popup, loading overlay, modal or short message is up.
bool EntryGesturesAllowed();

class SwipeManager : public QObject {
  Q_OBJECT
 public:
  static constexpr double eightDirAngle = 0.906;
  static constexpr double fourDirAngle = 0.5;

  // screenWidthPx sets minSwipeLength (20 % of it).
  explicit SwipeManager(double screenWidthPx, QObject* parent = nullptr);
  ~SwipeManager() override;
  static SwipeManager* instance() { return instance_; }

  double minSwipeLength = 0;
  bool useEightDirections = false;
  // The swipe area's hit test (window pixels).
  std::function<bool(const QPointF&)> HasHitACollider;
  QPointer<SwipeTransitoinAndPinchScale> ScalePinchInOut;

  // Process-wide state.
  static Swipe2Dir SwipeDir;
  static bool isInWorking;

  // The screen starts listening (tracking runs from then on, for the process)
  // or stops listening (delivery stops; tracking goes on).
  void Listen(bool listen);
  bool listening() const { return listening_; }
  bool autoDetectSwipes() const { return autoDetectSwipes_; }

  // One frame of touches.
  void Frame(const Touches& touches);
  Swipe swipeDirection() const { return swipeDirection_; }
  bool touchDown() const { return TouchDown_; }

  static Swipe GetSwipeDirByTouch(const QPointF& v, bool useEightDirections);

 Q_SIGNALS:
  void OnSwipeDetected(Gestures::Swipe direction);

 private:
  bool GetTouchInput(const Touches& touches);
  void DetectSwipe(const Touches& touches);

  static SwipeManager* instance_;
  bool listening_ = false;
  bool autoDetectSwipes_ = false;
  bool TouchDown_ = false;
  Swipe swipeDirection_ = Swipe::None;
  QPointF secondPressPos;
  std::map<int, QPointF> touches_;
  int lastFinger = -1;
};

class TouchManager : public QObject {
  Q_OBJECT
 public:
  explicit TouchManager(QObject* parent = nullptr) : QObject(parent) {}

  static bool fingersDown;
  std::function<bool(const QPointF&)> HasHitACollider;
  QPointer<SwipeTransitoinAndPinchScale> ScalePinchInOut;
  // The entry screen listens to touch-down, movement and touch-up.
  bool listenDown = false;
  bool listenMoves = false;

  // One frame of touches; frameTime in seconds.
  void Frame(const Touches& touches, double frameTime);

 Q_SIGNALS:
  void OnTouchDownDetected();
  void OnTouchUpDetected();
  void OnTouchPosition(QPointF delta);

 private:
  bool GetTouchDownInput(const Touches& touches) const;
};
