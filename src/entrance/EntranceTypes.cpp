/*
 * Makes the entrance classes known to QML under one module name and enters the Entry layout in the
 * scene table, after the UI types are registered. A static flag turns repeated calls into no-ops.
 */
#include "entrance/EntranceTypes.h"

#include <QQmlEngine>

#include "core/ScreenController.h"
#include "entrance/EntryFooterOptionBars.h"
#include "entrance/EntrySwipeArea.h"
#include "entrance/ScreenEntry.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"
#include "ui/UiTypes.h"

void RegisterEntranceTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiTypes();
  constexpr const char* uri = "Tessera.Behaviour";
  qmlRegisterType<SwipeTransitoinAndPinchScale>(uri, 1, 0, "SwipeTransitoinAndPinchScale");
  qmlRegisterType<ScreenEntry>(uri, 1, 0, "ScreenEntry");
  qmlRegisterType<EntrySwipeArea>(uri, 1, 0, "EntrySwipeArea");
  qmlRegisterUncreatableType<EntryFooterOptionBars>(uri, 1, 0, "EntryFooterOptionBars",
                                                    QStringLiteral("owned by the entry screen"));
  // AddEntranceScenes adds the same entry, so a changed layout path must be changed there too.
  SceneTable::instance().Add(MarouScene::Entry, {QUrl(QStringLiteral("qrc:/qml/entrance/EntryScreen.qml")), {}});
}
