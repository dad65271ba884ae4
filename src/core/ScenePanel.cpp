#include "core/ScenePanel.h"

#include <QMetaMethod>

#include "ui/MarouScreen.h"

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

namespace {
bool hasMethod(const QObject* object, const char* signature) {
  return object && object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}
}  // namespace

bool ScenePanel::invokeScreen(const char* method) {
  // The screen base declares the refresh hook as a plain virtual.
  if (qstrcmp(method, "UpdateTicketDat") == 0) {
    if (auto* screen = qobject_cast<MarouScreen*>(screen_.data())) {
      screen->UpdateTicketDat();
      return true;
    }
  }
  if (!hasMethod(screen_, (QByteArray(method) + "()").constData())) return false;
  return QMetaObject::invokeMethod(screen_, method, Qt::DirectConnection);
}

bool ScenePanel::invokeScreen(const char* method, bool arg) {
  if (hasMethod(screen_, (QByteArray(method) + "(bool)").constData()))
    return QMetaObject::invokeMethod(screen_, method, Qt::DirectConnection, Q_ARG(bool, arg));
  // A function declared in QML takes its arguments as variants.
  if (hasMethod(screen_, (QByteArray(method) + "(QVariant)").constData()))
    return QMetaObject::invokeMethod(screen_, method, Qt::DirectConnection, Q_ARG(QVariant, QVariant(arg)));
  return false;
}

QVariant ScenePanel::screenProperty(const char* name) const {
  return screen_ ? screen_->property(name) : QVariant();
}
