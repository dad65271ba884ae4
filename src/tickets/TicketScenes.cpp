/*
 * Enters the layouts of three scenes into the scene table and installs the top screen's static
 * reset as an AppInfo seam, with a function-local flag that makes a second call return before
 * touching either.
 */
#include "tickets/TicketScenes.h"

#include "core/ScreenController.h"
#include "store/AppInfo.h"
#include "tickets/ScreenTop.h"

void AddTicketScenes() {
  static bool done = false;
  if (done) return;
  done = true;
  // Resetting the account data starts the top screen's start-up work afresh.
  AppInfo::seams().resetTopScreenState = &ScreenTop::ResetStaticVar;
  SceneTable::instance().Add(MarouScene::Top, {QUrl(QStringLiteral("qrc:/qml/tickets/TopScreen.qml")), {}});
  SceneTable::instance().Add(MarouScene::Detail,
                             {QUrl(QStringLiteral("qrc:/qml/tickets/DetailScreen.qml")), {}});
  SceneTable::instance().Add(MarouScene::Used, {QUrl(QStringLiteral("qrc:/qml/tickets/UsedScreen.qml")), {}});
}
