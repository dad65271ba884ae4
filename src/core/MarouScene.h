#pragma once
// The scenes of the application and their panel names.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace MarouScenes {
Q_NAMESPACE
// Layouts read the scenes by name: B.MarouScene.Top.
QML_NAMED_ELEMENT(MarouScene)

enum class MarouScene : qint32 {
  main = 0,  // no scene yet
  None = 1,
  Back = 2,  // footer target: the previous scene of the history
  LoginSmsIos = 3,
  LoginSmsAndroid = 4,
  LoginPhone = 5,
  Top = 6,
  Used = 7,
  Detail = 8,
  Entry = 9,
  Resale = 10,  // footer target only, never a panel
};
Q_ENUM_NS(MarouScene)

}  // namespace MarouScenes

using MarouScenes::MarouScene;

// "TopScreen", "UsedScreen", "DetailScreen", "EntryScreen", "LoginScreen" for
// the login scenes, empty for the others.
QString MarouScenePanelName(MarouScene scene);
// The text-table key of the scene's title ("ScreenTitleTop" ...), empty when none.
QString MarouSceneTitleKey(MarouScene scene);
// Maps a panel name back to its scene; login panels and unknown names give None.
MarouScene SceneObjNameToMarouScene(const QString& panelName);
inline bool IsLoginScene(MarouScene s) {
  return s == MarouScene::LoginSmsIos || s == MarouScene::LoginSmsAndroid || s == MarouScene::LoginPhone;
}
