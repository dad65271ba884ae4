#include "tickets/TicketsTypes.h"

#include <QQmlEngine>

#include "core/ScreenController.h"
#include "store/AppInfo.h"
#include "tickets/NoTicketMessage.h"
#include "tickets/PerformanceItem.h"
#include "tickets/PerformanceListModel.h"
#include "tickets/ScreenTop.h"
#include "ui/UiTypes.h"

void RegisterTicketTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiTypes();
  constexpr const char* uri = "Tessera.Behaviour";
  qmlRegisterType<ScreenTop>(uri, 1, 0, "ScreenTop");
  qmlRegisterUncreatableType<PerformanceItem>(uri, 1, 0, "PerformanceItem",
                                              QStringLiteral("made by the screen"));
  qmlRegisterUncreatableType<NoTicketMessage>(uri, 1, 0, "NoTicketMessage",
                                              QStringLiteral("made by the screen"));
  qmlRegisterUncreatableType<PerformanceListModel>(uri, 1, 0, "PerformanceListModel",
                                                   QStringLiteral("owned by the screen"));
  // Resetting the account data starts the top screen's start-up work afresh.
  AppInfo::seams().resetTopScreenState = &ScreenTop::ResetStaticVar;
  SceneTable::instance().Add(MarouScene::Top, {QUrl(QStringLiteral("qrc:/qml/tickets/TopScreen.qml")), {}});
  SceneTable::instance().Add(MarouScene::Used, {QUrl(QStringLiteral("qrc:/qml/tickets/UsedScreen.qml")), {}});
}
