#pragma once
// The screen of a scene whose own screen is not built yet
// (SceneHeaderOnly.qml): its header stays below the status bar, and its back
// control returns to the previous scene, so such a scene never traps the
// holder.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "core/SceneHooks.h"

class HeaderOnlyScreen : public QQuickItem, public SceneHooks {
  Q_OBJECT
  QML_ELEMENT
  // Where the header starts: below the status bar (layout units).
  Q_PROPERTY(double headerTop READ headerTop NOTIFY headerTopChanged)
 public:
  using QQuickItem::QQuickItem;

  double headerTop() const { return headerTop_; }

  // Takes the status-bar inset of the scene controller (or, before it was
  // measured, of the platform).
  void SetupSafeAreaLayout() override;
  // The header's back control.
  Q_INVOKABLE void Back();

 Q_SIGNALS:
  void headerTopChanged();

 protected:
  void componentComplete() override;

 private:
  double headerTop_ = 0;
};
