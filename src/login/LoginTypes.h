#pragma once
// Registers the login screens with QML; the layouts of the login scenes.

#include <QList>
#include <QUrl>

#include <utility>

#include "core/MarouScene.h"

void RegisterLoginTypes();
QList<std::pair<MarouScene, QUrl>> LoginSceneLayouts();
