/*
 * Maps scenes to panel names and title keys, and panel names back to scenes, with no state. The
 * two directions are not symmetric: the three login scenes share one panel, so its name cannot
 * tell which scene was meant.
 */
#include "core/MarouScene.h"

QString MarouScenePanelName(MarouScene scene) {
  switch (scene) {
    case MarouScene::LoginSmsIos:
    case MarouScene::LoginSmsAndroid:
    case MarouScene::LoginPhone:
      return QStringLiteral("LoginScreen");
    case MarouScene::Top:
      return QStringLiteral("TopScreen");
    case MarouScene::Used:
      return QStringLiteral("UsedScreen");
    case MarouScene::Detail:
      return QStringLiteral("DetailScreen");
    case MarouScene::Entry:
      return QStringLiteral("EntryScreen");
    // Covers main, None, Back and Resale, which have no panel.
    default:
      return {};
  }
}

QString MarouSceneTitleKey(MarouScene scene) {
  switch (scene) {
    case MarouScene::Top:
      return QStringLiteral("ScreenTitleTop");
    case MarouScene::Used:
      return QStringLiteral("ScreenTitleUsed");
    case MarouScene::Detail:
      return QStringLiteral("ScreenTitleDetail");
    case MarouScene::Entry:
      return QStringLiteral("ScreenTitleEntry");
    // Resale has a title key although it has no panel name; the login scenes have a panel but no
    // title key.
    case MarouScene::Resale:
      return QStringLiteral("ScreenTitleResale");
    default:
      return {};
  }
}

MarouScene SceneObjNameToMarouScene(const QString& panelName) {
  if (panelName == QLatin1String("TopScreen")) return MarouScene::Top;
  if (panelName == QLatin1String("UsedScreen")) return MarouScene::Used;
  if (panelName == QLatin1String("EntryScreen")) return MarouScene::Entry;
  if (panelName == QLatin1String("DetailScreen")) return MarouScene::Detail;
  // "LoginScreen" ends here too, as does an empty name.
  return MarouScene::None;
}
