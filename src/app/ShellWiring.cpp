#include "app/ShellWiring.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "login/IntervalCheck.h"
#include "net/NetworkCheckController.h"
#include "ui/HamburgerMenu.h"

namespace ShellWiring {

void Install(ScreenController& sc) {
  auto& ops = sc.ops;

  // The session check lives as long as the controller.
  auto* check = new IntervalCheck(&sc);
  check->Attach();
  QPointer<IntervalCheck> checkRef(check);
  ops.IntervalCheckOnAppStart = [checkRef](bool fromLogin, std::function<void()> callback) {
    if (checkRef) checkRef->OnAppStart(fromLogin, std::move(callback));
  };
  ops.IntervalCheckEntered = [checkRef](int performanceID, const QString& enteredTime) {
    if (checkRef) checkRef->entered(performanceID, enteredTime);
  };

  NetworkCheckController::instance().Attach();

  ops.MenuExists = [] { return HamburgerMenu::Current() != nullptr; };
  ops.MenuHistoryBack = [] {
    if (auto* menu = HamburgerMenu::Current()) menu->HistoryBack();
  };
  ops.Quit = [] { QCoreApplication::quit(); };
}

}  // namespace ShellWiring
