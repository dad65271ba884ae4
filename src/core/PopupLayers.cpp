#include "core/PopupLayers.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include "core/ModalScreen.h"
#include "core/PopupStack.h"

PopupLayers::PopupLayers(PopupStack* stack, LayerLookup layer)
    : QObject(stack), stack_(stack), layer_(std::move(layer)) {
  connect(stack, &PopupStack::overlaysChanged, this, &PopupLayers::Sync);
  connect(stack, &PopupStack::loadingChanged, this, &PopupLayers::Sync);
  connect(stack, &PopupStack::shortMessageChanged, this, &PopupLayers::Sync);
  connect(stack, &PopupStack::modalChanged, this, &PopupLayers::Sync);
}

void PopupLayers::Sync() {
  if (!stack_) return;
  QList<QObject*> current = stack_->overlays();
  for (QObject* overlay : current) Present(overlay, QStringLiteral("PopupLayer"));
  const std::pair<QObject*, const char*> singleSlots[] = {{stack_->loadingObject(), "LoadingLayer"},
                                                          {stack_->shortMessageObject(), "ShortMessageLayer"},
                                                          {stack_->modalObject(), "ModalLayer"}};
  for (const auto& [overlay, layer] : singleSlots) {
    Present(overlay, QString::fromLatin1(layer));
    current << overlay;
  }
  // An overlay that left its layer disappears at once; its item is deleted
  // before the overlay is (both deferred: a tap on the item may be the cause).
  for (auto it = items_.begin(); it != items_.end();) {
    if (current.contains(it.key())) {
      ++it;
      continue;
    }
    if (QQuickItem* item = it.value()) {
      item->setVisible(false);
      item->setParent(nullptr);
      item->deleteLater();
    }
    it = items_.erase(it);
  }
}

QQuickItem* PopupLayers::ItemFor(QObject* overlay) const {
  return items_.value(overlay);
}

void PopupLayers::Present(QObject* overlay, const QString& layerName) {
  if (!overlay || items_.value(overlay)) return;
  QQuickItem* layer = layer_ ? layer_(layerName) : nullptr;
  QQmlEngine* engine = layer ? qmlEngine(layer) : nullptr;
  const QUrl url = overlay->property("templateUrl").toUrl();
  if (!engine || url.isEmpty()) return;

  QQmlComponent component(engine, url);
  // A template that does not load must not be instantiated (Qt crashes on it).
  if (component.isError()) {
    if (stack_) stack_->DebugLog(QStringLiteral("overlay template failed: ") + component.errorString());
    return;
  }
  QObject* created = component.createWithInitialProperties(
      {{QStringLiteral("dialog"), QVariant::fromValue(overlay)}}, qmlContext(layer));
  auto* item = qobject_cast<QQuickItem*>(created);
  if (!item) {
    delete created;
    if (stack_) stack_->DebugLog(QStringLiteral("overlay template failed: ") + component.errorString());
    return;
  }
  // The item lives and dies with its overlay.
  item->setParent(overlay);
  item->setParentItem(layer);
  item->setSize(layer->size());
  connect(layer, &QQuickItem::heightChanged, item, [item, layer] { item->setHeight(layer->height()); });
  if (auto* popup = qobject_cast<PopupOverlay*>(overlay)) {
    item->setVisible(popup->isVisible());
    connect(popup, &PopupOverlay::visibleChanged, item,
            [item, popup] { item->setVisible(popup->isVisible()); });
  } else if (auto* modal = qobject_cast<ModalScreen*>(overlay)) {
    item->setVisible(modal->isVisible());
    connect(modal, &ModalScreen::visibleChanged, item,
            [item, modal] { item->setVisible(modal->isVisible()); });
  }
  items_.insert(overlay, item);
  // The item goes at once when its overlay does, before its bindings would
  // see the overlay as gone (overlays are never deleted from the item's own handlers).
  connect(overlay, &QObject::destroyed, item, [item] { delete item; });
  connect(overlay, &QObject::destroyed, this, [this, overlay] { items_.remove(overlay); });
}
