#pragma once
// What a screen reader reaches in a window: the accessible elements Qt
// exposes for the QML items (their role, name, box and state), in reading
// order, limited to what is on screen. Flows find their targets here, by the
// same names a screen reader speaks; the accessibility check of every scene
// uses UnnamedControls to find controls a screen reader could not name.

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

class QQuickWindow;

namespace AccessibleTree {

struct Node {
  QPointer<QQuickItem> item;
  QString name;
  QString role;       // the QAccessible::Role name: "Button", "StaticText", "EditableText" ...
  QString text;       // a field's value; otherwise what is read after the name (description)
  QRectF box;         // window pixels
  QRectF visibleBox;  // the part of box on screen (inside the window and clipping ancestors)
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  bool interactive = false;  // a control (button, check box, field ...), not a text
};

// Every named element on screen, depth first; siblings in reading order (top
// to bottom, then left to right). An element counts as on screen when its
// item is visible, not fully transparent, and its box meets the window and
// every clipping ancestor's box.
QList<Node> Read(QQuickWindow* window);

// The on-screen items a finger can use (MouseArea, TapHandler, text input)
// that no named control covers: neither the item nor an ancestor is an
// accessible element with a control role and a name, nor is there one inside
// it under its centre. A touch area marked
// `Accessible.ignored: true` is a deliberate touch sink (a dimmed backdrop,
// a card that swallows taps) and is not reported. Each entry describes the
// item ("QQuickMouseArea in TopScreen > Header ...").
QStringList UnnamedControls(QQuickItem* root);

// Whether role names a control rather than a text or a container.
bool IsControlRole(int qaccessibleRole);

// The box of item in window pixels.
QRectF WindowBox(const QQuickItem* item);

}  // namespace AccessibleTree
