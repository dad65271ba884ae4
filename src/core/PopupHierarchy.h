#pragma once
// One entry of the popup stack: the overlay and its precedence.

#include <QPointer>

#include "core/PinoEnums.h"
#include "core/PopupOverlay.h"

struct PopupHierarchy {
  QPointer<PopupOverlay> popup;
  PinoEnums::PopupHierarchy hierarchy = PinoEnums::PopupHierarchy::Default;
  // 311 for the authentication error dialog, -1 for every other entry.
  int code = -1;
};
