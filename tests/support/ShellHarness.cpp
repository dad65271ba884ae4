#include "support/ShellHarness.h"

#include <QTest>

QQuickItem* ShellHarness::findNamed(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  // Children drawn later sit on top: search them first.
  const auto children = item->childItems();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (QQuickItem* found = findNamed(*it, name)) return found;
  // The Accessible attached object is a direct child of its item.
  for (QObject* child : item->children())
    if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0 &&
        child->property("name").toString() == name)
      return item;
  return nullptr;
}

bool ShellHarness::Tap(QQuickItem* item) {
  if (!item || !window()) return false;
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
  return true;
}
