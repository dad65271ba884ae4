/*
 * Makes the ticket screens' C++ classes known to QML under one module name, then hooks the top
 * screen's reset into AppInfo and enters three scene layouts. A layout can instantiate ScreenTop,
 * ScreenDetail and TicketHeader itself. The other types registered here are uncreatable: QML can
 * read their properties and call their methods, but the objects have to come from C++.
 */
#include "tickets/TicketsTypes.h"

#include <QQmlEngine>

#include "core/ScreenController.h"
#include "store/AppInfo.h"
#include "tickets/NoTicketMessage.h"
#include "tickets/PerformanceItem.h"
#include "tickets/PerformanceListModel.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketBundle.h"
#include "tickets/TicketHeader.h"
#include "tickets/TicketItem.h"
#include "tickets/TicketKenmen.h"
#include "tickets/TicketPeople.h"
#include "ui/UiTypes.h"

void RegisterTicketTypes() {
  // The flag is a plain bool set before the work is done, so calls must not overlap from two
  // threads.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUiTypes();
  // For these registrations a layout has to import this name at version 1.0. The last string of
  // each call is the type name written in QML, so changing it here breaks the layouts that use it.
  constexpr const char* uri = "Tessera.Behaviour";
  qmlRegisterType<ScreenTop>(uri, 1, 0, "ScreenTop");
  qmlRegisterType<ScreenDetail>(uri, 1, 0, "ScreenDetail");
  qmlRegisterType<TicketHeader>(uri, 1, 0, "TicketHeader");
  qmlRegisterUncreatableType<PerformanceItem>(uri, 1, 0, "PerformanceItem",
                                              QStringLiteral("made by the screen"));
  qmlRegisterUncreatableType<NoTicketMessage>(uri, 1, 0, "NoTicketMessage",
                                              QStringLiteral("made by the screen"));
  qmlRegisterUncreatableType<PerformanceListModel>(uri, 1, 0, "PerformanceListModel",
                                                   QStringLiteral("owned by the screen"));
  // QML reports this text as the error when a layout tries to create one of the cell types itself.
  const QString cellReason = QStringLiteral("made by the people list");
  qmlRegisterUncreatableType<TicketItem>(uri, 1, 0, "TicketItem", cellReason);
  qmlRegisterUncreatableType<TicketItemSelectable>(uri, 1, 0, "TicketItemSelectable", cellReason);
  qmlRegisterUncreatableType<TicketItemDistribute>(uri, 1, 0, "TicketItemDistribute", cellReason);
  qmlRegisterUncreatableType<TicketBundle>(uri, 1, 0, "TicketBundle", cellReason);
  qmlRegisterUncreatableType<TicketBundleSelectable>(uri, 1, 0, "TicketBundleSelectable", cellReason);
  qmlRegisterUncreatableType<TicketKenmen>(uri, 1, 0, "TicketKenmen", cellReason);
  qmlRegisterUncreatableType<TicketFellow>(uri, 1, 0, "TicketFellow", cellReason);
  qmlRegisterUncreatableType<TicketPerson>(uri, 1, 0, "TicketPerson", cellReason);
  qmlRegisterUncreatableType<TicketPeople>(uri, 1, 0, "TicketPeople", QStringLiteral("owned by the screen"));
  qmlRegisterUncreatableType<TicketPeopleDetail>(uri, 1, 0, "TicketPeopleDetail",
                                                 QStringLiteral("owned by the screen"));
  // Resetting the account data starts the top screen's start-up work afresh.
  AppInfo::seams().resetTopScreenState = &ScreenTop::ResetStaticVar;
  SceneTable::instance().Add(MarouScene::Top, {QUrl(QStringLiteral("qrc:/qml/tickets/TopScreen.qml")), {}});
  SceneTable::instance().Add(MarouScene::Detail,
                             {QUrl(QStringLiteral("qrc:/qml/tickets/DetailScreen.qml")), {}});
  SceneTable::instance().Add(MarouScene::Used, {QUrl(QStringLiteral("qrc:/qml/tickets/UsedScreen.qml")), {}});
}
