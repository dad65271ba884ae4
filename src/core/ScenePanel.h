#pragma once
// One scene panel: a screen instance in the scene layer, at a horizontal
// position (layout units), shown or hidden, with its own slide tween.
//
// A screen takes part in navigation by declaring, as slots or Q_INVOKABLE,
// whichever of these it supports (the controller calls only what exists):
//   UpdateTicketDat()  ReList()  Reload(bool)  SetupSafeAreaLayout()
//   FellowApprovalOff()  ShowNoCaptureView()  HideNoCaptureView()
// and the bool property IsFellowApprovalMode (entry screen).

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <functional>

#include "core/MarouScene.h"
#include "core/Tween.h"

class ScenePanel : public QObject {
  Q_OBJECT
  Q_PROPERTY(int scene READ sceneValue CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)
  Q_PROPERTY(double x READ x NOTIFY xChanged)
  Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
  Q_PROPERTY(QObject* screen READ screen CONSTANT)
 public:
  ScenePanel(MarouScene scene, QObject* parent = nullptr);
  ~ScenePanel() override;

  MarouScene scene() const { return scene_; }
  int sceneValue() const { return int(scene_); }

  const QString& title() const { return title_; }
  void setTitle(const QString& title);

  double x() const { return x_; }
  void setX(double x);
  bool visible() const { return visible_; }
  void setVisible(bool visible);

  // The C++ behaviour object of the screen (may be the QML item itself).
  QObject* screen() const { return screen_; }
  void setScreen(QObject* screen) { screen_ = screen; }
  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);

  // Slides x to `to`; `onDone` runs at the end unless the slide is stopped.
  void slideTo(double to, qint64 durationMs, QEasingCurve::Type easing, std::function<void()> onDone = {});
  void stopSlide() { tween_.stop(); }
  bool isSliding() const { return tween_.isRunning(); }

  // Calls a method of the screen when it has one; false when it has not.
  bool invokeScreen(const char* method);
  bool invokeScreen(const char* method, bool arg);
  // A property of the screen (invalid when there is no screen or property).
  QVariant screenProperty(const char* name) const;

 Q_SIGNALS:
  void titleChanged();
  void xChanged();
  void visibleChanged();

 private:
  MarouScene scene_;
  QString title_;
  double x_ = 0;
  bool visible_ = false;
  QPointer<QObject> screen_;
  QPointer<QQuickItem> item_;
  Tween tween_;
};
