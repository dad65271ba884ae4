#pragma once
// The one-finger horizontal drag of a scene screen: while the finger moves
// sideways the current panel follows it and the neighbouring panel (the Used
// scene to the left of Top, for instance) slides in beside it; when the finger
// lifts the scene controller finishes the drag. Vertical drags stay with the
// screen's list. (Zooming is not part of this.)

#include <QObject>

#include "core/MarouScene.h"

class SwipeTransitoinAndPinchScale : public QObject {
  Q_OBJECT
  // The scene of the screen this controller sits on (layout).
  Q_PROPERTY(int thisScene READ thisScene WRITE setThisScene NOTIFY changed)
  Q_PROPERTY(bool swipeTransition MEMBER SwipeTransition NOTIFY changed)
  Q_PROPERTY(bool isSwipeDoing READ isSwipeDoing NOTIFY changed)
 public:
  using QObject::QObject;

  int thisScene() const { return int(ThisScene); }
  void setThisScene(int scene);
  bool isSwipeDoing() const { return isSwipeDoing_; }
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

 Q_SIGNALS:
  void changed();

 private:
  bool onOwnScene() const;
  bool isSwipeDoing_ = false;
};
