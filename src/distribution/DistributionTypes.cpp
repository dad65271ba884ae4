/*
 * Makes the picker, popup and ticket row classes known to QML under one module name, so that
 * layouts can use them as types while C++ creates the objects.
 */
#include "distribution/DistributionTypes.h"

#include <QQmlEngine>

#include "distribution/AllocationScreen.h"
#include "distribution/DrumrollItem.h"
#include "distribution/DrumrollScreen.h"
#include "distribution/DrumrollSearchScreen.h"
#include "distribution/TicketDistribute.h"
#include "distribution/SelectorScrollRect.h"

void RegisterDistributionTypes() {
  // Kept between calls, so a repeated call returns at once. The flag has no lock: calls belong on
  // one thread.
  static bool done = false;
  if (done) return;
  done = true;
  constexpr const char* uri = "Tessera.Behaviour";
  // The last argument is the message QML reports when a layout tries to create the type itself.
  qmlRegisterUncreatableType<SelectorScrollRect>(uri, 1, 0, "SelectorScrollRect",
                                                 QStringLiteral("owned by a picker"));
  qmlRegisterUncreatableType<DrumrollItem>(uri, 1, 0, "DrumrollItem", QStringLiteral("made by a picker"));
  qmlRegisterUncreatableType<DrumrollScreen>(uri, 1, 0, "DrumrollScreen",
                                             QStringLiteral("made by the popup stack"));
  qmlRegisterUncreatableType<AllocationScreen>(uri, 1, 0, "AllocationScreen",
                                               QStringLiteral("made by the popup stack"));
  qmlRegisterUncreatableType<DrumrollSearchScreen>(uri, 1, 0, "DrumrollSearchScreen",
                                                   QStringLiteral("made by the popup stack"));
  qmlRegisterUncreatableType<TicketDistribute>(uri, 1, 0, "TicketDistribute",
                                               QStringLiteral("made with its ticket row"));
}

