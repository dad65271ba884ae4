/*
 * Pairs each of the three login scenes with the QML layout, built in as a resource, that draws it.
 */
#include "login/LoginTypes.h"

QList<std::pair<MarouScene, QUrl>> LoginSceneLayouts() {
  return {{MarouScene::LoginSmsAndroid, QUrl(QStringLiteral("qrc:/qml/login/LoginSmsAndroid.qml"))},
          {MarouScene::LoginSmsIos, QUrl(QStringLiteral("qrc:/qml/login/LoginSmsIos.qml"))},
          {MarouScene::LoginPhone, QUrl(QStringLiteral("qrc:/qml/login/LoginPhone.qml"))}};
}
