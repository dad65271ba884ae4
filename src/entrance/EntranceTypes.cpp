#include "entrance/EntranceTypes.h"

#include <QQmlEngine>

#include "entrance/SwipeTransitoinAndPinchScale.h"

void RegisterEntranceTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  constexpr const char* uri = "Tessera.Behaviour";
  qmlRegisterType<SwipeTransitoinAndPinchScale>(uri, 1, 0, "SwipeTransitoinAndPinchScale");
}
