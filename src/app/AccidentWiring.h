#pragma once
// Connects the outage mode: the menu's outage dialog, the outage bar of the
// screens, the per-frame check of the detail and entry screens, and the
// clock the stored outage entries are read against.

class ScreenController;

namespace AccidentWiring {

void Install(ScreenController& sc);

}  // namespace AccidentWiring
