#pragma once
// One scene panel: a screen instance in the scene layer, at a horizontal
// position (layout units), shown or hidden, with its own slide tween.
//
// A screen takes part in navigation by implementing SceneHooks; a screen
// object that does not is left alone.

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <functional>

#include "core/MarouScene.h"
#include "core/SceneHooks.h"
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
  // Jumps to the slide's end and runs its end work now.
  void finishSlide() { tween_.finish(); }
  bool isSliding() const { return tween_.isRunning(); }

  // The screen's navigation hooks; null when the screen has none.
  SceneHooks* hooks() const;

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
