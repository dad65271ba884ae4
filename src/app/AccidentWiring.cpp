/*
 * Hooks the outage mode into the screens through callbacks that outlive the call to Install. The
 * safe-area code asks for the outage bar and its height, and the scene controller's operations ask
 * whether a ticket is in an outage and open the outage dialog. The answers come from the
 * AccidentController singleton, and the popup stack is looked up only when the dialog is
 * requested.
 */
#include "app/AccidentWiring.h"

#include <QPointer>

#include "core/PopupStack.h"
#include "core/SceneHooks.h"
#include "core/ScreenController.h"
#include "net/TicketMerge.h"
#include "notices/AccidentController.h"
#include "notices/ScreenAccident.h"
#include "store/AppInfo.h"
#include "ui/MarouScreen.h"
#include "ui/SafeAreaEnvironment.h"

namespace AccidentWiring {

namespace {

// The panel name ("EntryScreen", "DetailScreen" ...) of the panel showing screen.
QString panelNameOf(const ScreenController& sc, const MarouScreen* screen) {
  for (const ScenePanel* panel : {sc.SceneCurrentRT(), sc.ScenePrevRT(), sc.SceneNextRT()})
    if (panel && panel->hooks() == static_cast<const SceneHooks*>(screen)) return panel->objectName();
  // Reached when none of the three panels shows the screen; the screen's own object name then
  // stands in, or an empty string for a null screen.
  return screen ? screen->objectName() : QString();
}

}  // namespace

void Install(ScreenController& sc) {
  AccidentController& controller = AccidentController::instance();
  QPointer<ScreenController> scRef(&sc);

  TicketMerge::SetAccidentClock([] { return AccidentController::instance().Now(); });
  // Entries that ended while the application was not running mark nothing.
  controller.RemoveAccidentDat();

  SafeAreaEnvironment::SetAccidentBarOwner(
      {[scRef](MarouScreen* screen, QQuickItem* bar, bool current) {
         if (!scRef) return;
         AccidentController& c = AccidentController::instance();
         const QString name = panelNameOf(*scRef, screen);
         if (current) {
           c.CheckAndSetBar(screen, bar, name);
         } else if (bar) {
           // A panel beside the current one shows the state in force without taking the bar.
           const auto t = AppInfo::instance().CurrentTicket;
           // All conditions must hold, otherwise the bar is hidden: a neighbouring "DetailScreen"
           // shows it during an outage if the current ticket is marked, while a panel named
           // neither Entry nor Detail does not.
           bar->setVisible(c.IsInAccident() && t && t->IsInAccident &&
                           (name.contains(QLatin1String("Entry")) || name.contains(QLatin1String("Detail"))));
         }
       },
       [] { return AccidentController::instance().BarHeight; }});

  sc.ops.IsDuringInAccident = [](Wire::ResponseTicket* ticket, SceneHooks* screen) {
    return AccidentController::instance().IsDuringInAccident(ticket, screen);
  };
  sc.ops.ShowInAccidentScreen = [scRef] {
    if (!scRef || !scRef->popupStack) return;
    PopupStack* stack = scRef->popupStack;
    auto* dialog = stack->CreatePopup<ScreenAccident>();
    dialog->Show();
    stack->AddPopupScreen(dialog, PinoEnums::PopupHierarchy::Default);
  };
}

}  // namespace AccidentWiring
