#pragma once
// Puts the overlays on screen: each overlay of the popup stack and of the
// single slots gets its QML template instantiated in its layer of the canvas,
// bound to the overlay and shown while the overlay is visible. Behaviour
// stays in the overlays; this class only creates and removes their items.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class PopupStack;
class QQuickItem;

class PopupLayers : public QObject {
  Q_OBJECT
 public:
  // layer(name) answers the canvas item named "PopupLayer", "LoadingLayer",
  // "ShortMessageLayer" or "ModalLayer", or null while there is no canvas.
  using LayerLookup = std::function<QQuickItem*(const QString& name)>;

  PopupLayers(PopupStack* stack, LayerLookup layer);

  // Creates the missing items (after the canvas arrives, for example).
  void Sync();
  QQuickItem* ItemFor(QObject* overlay) const;

 private:
  void Present(QObject* overlay, const QString& layerName);

  QPointer<PopupStack> stack_;
  LayerLookup layer_;
  QHash<QObject*, QPointer<QQuickItem>> items_;
};
