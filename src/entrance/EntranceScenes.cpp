/*
 * Enters the Entry scene's QML layout in the shared scene table.
 */
#include "entrance/EntranceScenes.h"

#include "core/ScreenController.h"

void AddEntranceScenes() {
  SceneTable::instance().Add(MarouScene::Entry, {QUrl(QStringLiteral("qrc:/qml/entrance/EntryScreen.qml")), {}});
}
