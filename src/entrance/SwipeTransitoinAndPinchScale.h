#pragma once
// The one-finger horizontal drag of a scene screen: while the finger moves
// sideways the current panel follows it and the neighbouring panel (the Used
// scene to the left of Top, the Detail scene to the right of Entry) slides in
// beside it; when the finger lifts the scene controller finishes the drag.
// Vertical drags stay with the screen's list. On screens with a zoom rectangle
// (pivot and target) two fingers zoom the content, one finger pans it while
// zoomed, and a double tap zooms back; positions are window pixels, y down
// (see TouchGestures.h).
//
// A screen either calls SwipeStartJob / UpdateMoveTransition / SwipeEnd from
// its own drag handler (Top, Used), or feeds every touch frame to PinchFrame
// (Entry), which decides the drag itself: after 10 layout units of movement
// it is vertical when |dy| > 0.7 |dx|, otherwise horizontal, and stays so
// until the finger lifts.

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

#include "core/MarouScene.h"

struct TouchPoint;

class SwipeTransitoinAndPinchScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The scene of the screen this controller sits on (layout).
  Q_PROPERTY(int thisScene READ thisScene WRITE setThisScene NOTIFY changed)
  Q_PROPERTY(bool swipeTransition MEMBER SwipeTransition NOTIFY changed)
  Q_PROPERTY(bool isSwipeDoing READ isSwipeDoing NOTIFY changed)
  Q_PROPERTY(bool isPinchDoing READ isPinchDoing NOTIFY changed)
  // A one-finger drag fed through PinchFrame was found to be sideways: the
  // screen's list does not scroll with it.
  Q_PROPERTY(bool horizontalDrag READ horizontalDrag NOTIFY changed)
  // The zoom: the pivot's scale and position, the target's position (layout units).
  Q_PROPERTY(double pivotScale READ pivotScale NOTIFY zoomChanged)
  Q_PROPERTY(QPointF pivotPos READ pivotPos NOTIFY zoomChanged)
  Q_PROPERTY(QPointF targetPos READ targetPos NOTIFY zoomChanged)
 public:
  static constexpr double MaxScale = 2.0;
  static constexpr double MinScale = 0.6;
  static constexpr double EasingDiv = 4.0;
  // Layout units a finger moves before a drag's direction is decided.
  static constexpr double DragDecisionLength = 10.0;

  enum class SwipeDir { NONE, HOLIZONTAL, VERTICAL };

  using QObject::QObject;

  int thisScene() const { return int(ThisScene); }
  void setThisScene(int scene);
  bool isSwipeDoing() const { return isSwipeDoing_; }
  SwipeDir swipeDir() const { return swipeDir_; }
  bool horizontalDrag() const { return swipeDir_ == SwipeDir::HOLIZONTAL; }
  // The direction of a drag whose finger moved by delta (layout units):
  // NONE while shorter than DragDecisionLength.
  static SwipeDir GetSwipeDir(QPointF delta);
  Q_INVOKABLE void SetSwipeTransition(bool work) { SwipeTransition = work; }

  // The drag began (SwipeStartJob): only on this screen's own scene and while
  // no scene change runs.
  Q_INVOKABLE void SwipeStartJob();
  // The finger is dx layout units right (positive) or left of where the drag began.
  Q_INVOKABLE void UpdateMoveTransition(double dx);
  // The same with the distance in window pixels, as touches report it.
  Q_INVOKABLE void UpdateMoveTransitionPixels(double px);
  // The finger lifted or the drag was taken away.
  Q_INVOKABLE void SwipeEnd();

  MarouScene ThisScene = MarouScene::None;
  bool SwipeTransition = true;

  // ---- Zoom
  // The gesture area: its width and its top and bottom insets (layout units),
  // the window in pixels, and window pixels per layout unit. Turns zoom on.
  void StartPinch(double areaWidth, double insetTop, double insetBottom, QPointF windowPx, double screenScale,
                  double defaultScale = 1.0);
  // One frame of touches: pinch, pan while zoomed, double tap, easing back,
  // and the one-finger panel drag (finished when the finger lifts or an
  // overlay comes up).
  void PinchFrame(const QList<TouchPoint>& touches, bool overlayShown);
  // The screen was hidden: the default zoom and rest positions come back.
  void ResetZoom();
  bool pinchScaleEnable() const { return pinchScaleEnable_; }
  bool isPinchDoing() const { return isPinchDoing_; }
  double pivotScale() const { return pivotScale_; }
  double currentScale() const { return currentScale_; }
  double defaultScale() const { return defaultScale_; }
  QPointF pivotPos() const { return pivot_; }
  QPointF targetPos() const { return target_; }
  void PinchResetFlag();

 Q_SIGNALS:
  void changed();
  void zoomChanged();

 private:
  bool onOwnScene() const;
  // A one-finger drag fed through PinchFrame starts at p (window pixels).
  void FrameDragStart(const QPointF& p);
  void setSwipeDir(SwipeDir dir);
  bool areaTest(const QPointF& p) const;
  void PinchStartJob(const TouchPoint& t0, const TouchPoint& t1);
  void UpdateScale(double s);
  void SetPosMinMax(double s);
  void PositionCorrect();
  void ResetPivotToTargetPos();
  void ScaleMinMaxEasing();

  bool isSwipeDoing_ = false;
  bool pinchScaleEnable_ = false;
  bool isPinchDoing_ = false;
  bool isDoubleTaped_ = false;
  double beganScale_ = 1, beganDist_ = 1;
  double defaultScale_ = 1, currentScale_ = 1, pivotScale_ = 1;
  double screenScale_ = 1;
  double areaWidth_ = 0, insetTop_ = 0, insetBottom_ = 0;
  QPointF window_;
  QPointF areaCenter_;
  QPointF pivot_, target_, pivotDefPos_, targetDefPos_;
  double posMinX_ = 0, posMaxX_ = 0, posMinY_ = 0, posMaxY_ = 0;
  QPointF panFrom_;
  SwipeDir swipeDir_ = SwipeDir::NONE;
  QPointF swipeBegan_;  // where the fed drag began (window pixels)
};
