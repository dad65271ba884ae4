#include "login/LoginTypes.h"

#include <QQmlEngine>

#include "core/ScreenController.h"
#include "login/LoginTutorial.h"
#include "login/ScreenInputCode.h"
#include "login/ScreenLoginPhone.h"
#include "login/ScreenLoginSmsAndroid.h"
#include "login/ScreenLoginSmsIos.h"
#include "login/ScreenPromptPermission.h"
#include "ui/UiTypes.h"

void RegisterLoginTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiTypes();
  constexpr const char* uri = "Tessera.Behaviour";
  qmlRegisterType<ScreenLoginSmsAndroid>(uri, 1, 0, "ScreenLoginSmsAndroid");
  qmlRegisterType<ScreenLoginSmsIos>(uri, 1, 0, "ScreenLoginSmsIos");
  qmlRegisterType<ScreenLoginPhone>(uri, 1, 0, "ScreenLoginPhone");
  qmlRegisterUncreatableType<ScreenLoginBase>(uri, 1, 0, "ScreenLoginBase", QStringLiteral("a base"));
  qmlRegisterUncreatableType<LoginTutorial>(uri, 1, 0, "LoginTutorial", QStringLiteral("owned by a screen"));
  qmlRegisterUncreatableType<ScreenPromptPermission>(uri, 1, 0, "ScreenPromptPermission",
                                                     QStringLiteral("made by the popup stack"));
  qmlRegisterUncreatableType<ScreenInputCode>(uri, 1, 0, "ScreenInputCode",
                                              QStringLiteral("made by the popup stack"));
}

QList<std::pair<MarouScene, QUrl>> LoginSceneLayouts() {
  return {{MarouScene::LoginSmsAndroid, QUrl(QStringLiteral("qrc:/qml/login/LoginSmsAndroid.qml"))},
          {MarouScene::LoginSmsIos, QUrl(QStringLiteral("qrc:/qml/login/LoginSmsIos.qml"))},
          {MarouScene::LoginPhone, QUrl(QStringLiteral("qrc:/qml/login/LoginPhone.qml"))}};
}
