#pragma once
// A scroll area whose shadow shows once the content has moved away from the top.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ScrollAndShowShadow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The Flickable (or ListView) whose content position decides.
  Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
  Q_PROPERTY(bool shadowVisible READ shadowVisible NOTIFY shadowVisibleChanged)
 public:
  using QQuickItem::QQuickItem;
  QQuickItem* flickable() const { return flickable_; }
  void setFlickable(QQuickItem* f);
  bool shadowVisible() const { return shadow_; }
  // Re-reads the content position (also wired to every scroll change).
  Q_INVOKABLE void OnScrollChanged();

 Q_SIGNALS:
  void flickableChanged();
  void shadowVisibleChanged();

 private:
  QPointer<QQuickItem> flickable_;
  QMetaObject::Connection conn_;
  bool shadow_ = false;
};
