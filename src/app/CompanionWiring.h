#pragma once
// Connects the distribution controls to the rest of the application: the
// scene controller's drum-roll pickers, the detail screen's companion
// pickers and contacts, and the companion form under each ticket cell.

class ScreenController;

namespace CompanionWiring {

void Install(ScreenController& sc);

}  // namespace CompanionWiring
