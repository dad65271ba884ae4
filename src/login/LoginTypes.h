#pragma once
// The layouts of the login scenes.

#include <QList>
#include <QUrl>

#include <utility>

#include "core/MarouScene.h"

QList<std::pair<MarouScene, QUrl>> LoginSceneLayouts();
