/*
 * Walks the QML item tree in two separate ways. Read collects a Node for each named accessible
 * element that shows in the window, while UnnamedControls describes the touch areas that no named
 * control covers. Both find an item's accessibility settings through attached() and measure in
 * window coordinates through WindowBox, so their boxes can be compared directly. Nothing is
 * cached: each call walks the items afresh and reflects the scene at that moment.
 */
#include "ui/AccessibleTree.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QQuickWindow>

#include <algorithm>

namespace AccessibleTree {

namespace {

// The `Accessible` attached object of a QML item, when the item has one.
QObject* attached(const QQuickItem* item) {
  // The attached object is a plain QObject child of the item, matched by class name because its
  // class belongs to Qt Quick's private API.
  for (QObject* child : item->children())
    if (child->inherits("QQuickAccessibleAttached")) return child;
  return nullptr;
}

double effectiveOpacity(const QQuickItem* item) {
  double o = 1;
  // opacity() is the item's own value only, so the ancestors are multiplied in: 0.5 inside a
  // parent of 0.5 gives 0.25.
  for (const QQuickItem* i = item; i; i = i->parentItem()) o *= i->opacity();
  return o;
}

// The part of item's box that is inside the window and every clipping
// ancestor (empty when none of it is).
QRectF visibleBox(const QQuickItem* item) {
  QRectF box = WindowBox(item);
  const QQuickWindow* window = item->window();
  // An item at y 580 with height 60 in a window 600 high keeps a box 20 high. Without a window
  // only the clipping ancestors limit the box.
  if (window) box = box.intersected(QRectF(0, 0, window->width(), window->height()));
  for (const QQuickItem* a = item->parentItem(); a && !box.isEmpty(); a = a->parentItem())
    if (a->clip()) box = box.intersected(WindowBox(a));
  return box;
}

QString roleName(QAccessible::Role role) {
  // valueToKey returns null for a value without an enumerator; the role is then given as its
  // number.
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  return key ? QString::fromLatin1(key) : QString::number(int(role));
}

// Depth first over the items (not over Qt's accessible tree, which lists
// the elements under one window flat and would interleave a dialog with the
// scene below it); siblings in reading order.
void collect(QQuickItem* item, QList<Node>* out) {
  // Returning here drops the whole subtree, which is right because children inherit both
  // invisibility and opacity from their parent.
  if (!item->isVisible() || effectiveOpacity(item) <= 0.01) return;
  const QObject* a = attached(item);
  // An ignored element gets no node of its own, but its children are still visited below.
  if (a && !a->property("ignored").toBool()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    // A null or invalid interface leaves the name empty, so the name test below also guards the
    // later uses of iface.
    const QString name = iface && iface->isValid() ? iface->text(QAccessible::Name) : QString();
    const QRectF shown = visibleBox(item);
    if (!name.isEmpty() && !shown.isEmpty()) {
      const QAccessible::State state = iface->state();
      Node n;
      n.item = item;
      n.name = name;
      n.role = roleName(iface->role());
      n.box = WindowBox(item);
      n.visibleBox = shown;
      n.enabled = item->isEnabled() && !state.disabled;
      n.checkable = state.checkable;
      n.checked = state.checked;
      n.interactive = IsControlRole(iface->role());
      // An editable field reports its typed value from the item's text property; other roles
      // report their description.
      n.text = iface->role() == QAccessible::EditableText ? item->property("text").toString()
                                                          : iface->text(QAccessible::Description);
      out->append(n);
    }
  }
  struct Child {
    QQuickItem* item;
    QRectF box;
  };
  QList<Child> children;
  // The boxes are computed once here, so the sort does not map coordinates on each comparison.
  for (QQuickItem* c : item->childItems()) children.append({c, WindowBox(c)});
  // Reading order among siblings: rows top to bottom, then left to right.
  std::stable_sort(children.begin(), children.end(), [](const Child& x, const Child& y) {
    // Tops are rounded to whole pixels, so siblings at 99.8 and 100.2 count as one row and are
    // ordered by their left edge. Comparing rounded values, not testing for a small difference,
    // keeps the order consistent, as the sort requires.
    const int ty = qRound(x.box.top()), uy = qRound(y.box.top());
    if (ty != uy) return ty < uy;
    return x.box.left() < y.box.left();
  });
  for (const Child& c : children) collect(c.item, out);
}

// A disabled MouseArea or TapHandler and a read-only text input do not count. Tap handlers are
// looked up among the QObject children because they are not items themselves.
bool isTouchArea(const QQuickItem* item) {
  if (item->inherits("QQuickMouseArea")) return item->isEnabled();
  if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
    return !item->property("readOnly").toBool();
  for (const QObject* child : item->children())
    if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()) return true;
  return false;
}

bool isNamedControl(const QQuickItem* item) {
  const QObject* a = attached(item);
  if (!a || a->property("ignored").toBool()) return false;
  // Both a control role and a name are needed; a named text does not cover a touch area.
  return IsControlRole(a->property("role").toInt()) && !a->property("name").toString().isEmpty();
}

QString describe(const QQuickItem* item) {
  QStringList path;
  for (const QQuickItem* i = item; i; i = i->parentItem()) {
    // The object name, when set, replaces the class name, giving for example "card >
    // QQuickMouseArea at 40,120 200x80", outermost item first.
    QString part = QString::fromLatin1(i->metaObject()->className());
    if (!i->objectName().isEmpty()) part = i->objectName();
    path.prepend(part);
  }
  const QRectF box = WindowBox(item);
  return QStringLiteral("%1 at %2,%3 %4x%5")
      .arg(path.join(QStringLiteral(" > ")))
      .arg(box.x(), 0, 'f', 0)
      .arg(box.y(), 0, 'f', 0)
      .arg(box.width(), 0, 'f', 0)
      .arg(box.height(), 0, 'f', 0);
}

// A named control inside item under point (a field inside a frame that
// plays the tap ripple, for example).
bool namedControlBelow(const QQuickItem* item, const QPointF& point) {
  for (const QQuickItem* child : item->childItems()) {
    if (!child->isVisible()) continue;
    if (isNamedControl(child) && WindowBox(child).contains(point)) return true;
    // The search goes on even when the child's own box misses the point, because an item's
    // children may extend beyond it.
    if (namedControlBelow(child, point)) return true;
  }
  return false;
}

void findUnnamed(QQuickItem* item, bool covered, QStringList* out) {
  if (!item->isVisible()) return;
  // covered is a by-value parameter, so a named control covers its descendants but not its
  // siblings.
  covered = covered || isNamedControl(item);
  // Only the centre is probed: a frame of 200x60 at 0,0 passes if a named control inside it
  // contains the point 100,30.
  if (!covered && isTouchArea(item) && !namedControlBelow(item, WindowBox(item).center())) {
    const QObject* a = attached(item);
    if (!(a && a->property("ignored").toBool())) out->append(describe(item));
  }
  for (QQuickItem* child : item->childItems()) findUnnamed(child, covered, out);
}

}  // namespace

bool IsControlRole(int role) {
  switch (QAccessible::Role(role)) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return true;
    default:
      return false;
  }
}

QRectF WindowBox(const QQuickItem* item) {
  // For a rotated or scaled item this is the upright rectangle that encloses the transformed one.
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QList<Node> Read(QQuickWindow* window) {
  QList<Node> out;
  if (!window) return out;
  collect(window->contentItem(), &out);
  return out;
}

QStringList UnnamedControls(QQuickItem* root) {
  QStringList out;
  if (root) findUnnamed(root, false, &out);
  return out;
}

}  // namespace AccessibleTree
