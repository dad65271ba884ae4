/*
 * Holds the state of one picker row and emits stateChanged only on a real change, so bindings are
 * not re-evaluated needlessly.
 */
#include "distribution/DrumrollItem.h"

DrumrollItem::DrumrollItem(const QString& labelText, int index, QObject* parent)
    : QObject(parent), LabelText(labelText), Index(index) {}

void DrumrollItem::SetSelected(bool selected) {
  if (Selected == selected) return;
  Selected = selected;
  Q_EMIT stateChanged();
}

void DrumrollItem::SetDisabled(bool disabled) {
  if (Disabled == disabled) return;
  Disabled = disabled;
  Q_EMIT stateChanged();
}
