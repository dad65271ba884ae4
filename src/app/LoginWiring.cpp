/*
 * Points the login screens' static hooks and one controller operation at the top screen, the popup
 * stack and the current login screen. A separate installer stands in for the phone network: SMS
 * fetches, sent SMS and calls become posts to the development server, built by devControl and sent
 * by post. The hooks are process-wide and some hold the controller by reference, so they may be
 * called only while that controller lives.
 */
#include "app/LoginWiring.h"

#include <QUrl>
#include <QUrlQuery>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "distribution/DrumrollScreen.h"
#include "login/LoginHooks.h"
#include "login/LoginTypes.h"
#include "login/ScreenLoginBase.h"
#include "login/ScreenLoginSmsIos.h"
#include "net/API.h"
#include "platform/DesktopNativePlugin.h"
#include "platform/NativePlugin.h"
#include "platform/PhoneInfo.h"
#include "platform/PlatformBackend.h"
#include "tickets/ScreenTop.h"

namespace LoginWiring {

void Install(ScreenController& sc) {
  for (const auto& [scene, layout] : LoginSceneLayouts()) sc.ReplaceSceneTemplate(scene, {layout, {}});

  LoginHooks::markPrevLogin = [] { ScreenTop::IsPrevLogin = true; };
  LoginHooks::showDrumrollScreen = [&sc](const QStringList& list, std::function<void(int)> chosen,
                                         int defaultNum) {
    // Without a popup stack the request is dropped and chosen is not called.
    if (!sc.popupStack) return;
    auto* picker = sc.popupStack->CreatePopup<DrumrollScreen>();
    picker->Show(list, std::move(chosen), defaultNum);
    sc.popupStack->AddPopupScreen(picker, PinoEnums::PopupHierarchy::LastPreEnter);
  };
  sc.ops.LoginTutorialHistoryBack = [&sc] {
    ScenePanel* panel = sc.SceneCurrentRT();
    // The answer is 0 both when no panel is current and when its screen is not a login screen.
    auto* screen = panel ? qobject_cast<ScreenLoginBase*>(panel->screen()) : nullptr;
    return screen ? screen->HistoryBack() : 0;
  };
}

namespace {

QUrl devControl(const QString& name, const QList<std::pair<QString, QString>>& params) {
  QUrl url(API::instance().HOST() + QStringLiteral("/__dev/") + name);
  QUrlQuery query;
  // Values are encoded before they are added because QUrlQuery leaves a plus sign alone, and a
  // server may read that as a space: "+81" goes out as "%2B81". Names are added as they are, so
  // they must be plain.
  for (const auto& [k, v] : params) query.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
  url.setQuery(query);
  return url;
}

// The device's own numbers as the network knows them.
QString ownNumbers() {
  return PhoneInfo::NormalisePhoneNumbers(PlatformBackend::instance().ownPhoneNumbers()).join(QLatin1Char(','));
}

void post(const QUrl& url, std::function<void(const TransportResult&)> done) {
  API::instance().transport().Post(url, QByteArray(), std::move(done));
}

}  // namespace

void InstallDevPhoneNetwork() {
  DesktopNativePlugin::SetSmsInbox([](std::function<void(const QString&)> deliver) {
    // Sends the whole comma-separated number list; a failed request or a status other than 200
    // ends without calling deliver.
    post(devControl(QStringLiteral("sms-inbox"), {{QStringLiteral("tel"), ownNumbers()}}),
         [deliver](const TransportResult& r) {
           if (r.ok && r.httpStatus == 200) deliver(QString::fromUtf8(r.body));
         });
  });
  ScreenLoginSmsIos::composeSms = [](const QString& to, const QString& body,
                                     std::function<void(const QString&)> result) {
    // Takes the first number: "a,b" gives "a", and a device without numbers gives an empty sender.
    const QString from = ownNumbers().section(QLatin1Char(','), 0, 0);
    post(devControl(QStringLiteral("sms-sent"),
                    {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}, {QStringLiteral("body"), body}}),
         [result](const TransportResult& r) { result(r.ok ? QStringLiteral("s-201") : QStringLiteral("s-400")); });
  };
  QObject::connect(&PlatformBackend::instance(), &PlatformBackend::dialerOpened, &API::instance(),
                   [](const QString& to) {
                     const QString from = ownNumbers().section(QLatin1Char(','), 0, 0);
                     post(devControl(QStringLiteral("call"), {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}}),
                          [](const TransportResult&) {});
                   });
}

}  // namespace LoginWiring
