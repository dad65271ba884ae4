/*
 * Holds one scene's title, position and visibility, and copies the last two to the QML item, so an
 * item attached late by setItem starts with the values already set.
 */
#include "core/ScenePanel.h"


ScenePanel::ScenePanel(MarouScene scene, QObject* parent) : QObject(parent), scene_(scene), tween_(this) {
  setObjectName(MarouScenePanelName(scene));
}

ScenePanel::~ScenePanel() {
  tween_.stop();
  if (item_) item_->deleteLater();
}

void ScenePanel::setTitle(const QString& title) {
  if (title_ == title) return;
  title_ = title;
  Q_EMIT titleChanged();
}

void ScenePanel::setX(double x) {
  x_ = x;
  if (item_) item_->setX(x);
  Q_EMIT xChanged();
}

void ScenePanel::setVisible(bool visible) {
  // The item is set even when visible_ already matches, so a change made on the item itself is
  // corrected.
  if (item_) item_->setVisible(visible);
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT visibleChanged();
}

void ScenePanel::setItem(QQuickItem* item) {
  item_ = item;
  if (!item_) return;
  item_->setObjectName(objectName());
  item_->setX(x_);
  item_->setVisible(visible_);
}

void ScenePanel::slideTo(double to, qint64 durationMs, QEasingCurve::Type easing,
                         std::function<void()> onDone) {
  tween_.start(
      x_, to, durationMs, QEasingCurve(easing), [this](double v) { setX(v); }, std::move(onDone));
}

SceneHooks* ScenePanel::hooks() const { return dynamic_cast<SceneHooks*>(screen_.data()); }
