#pragma once
// Connects the shell around the screens: the session check, the network bar,
// the menu and its targets, the report, version and debug screens and the
// log capture.

class ScreenController;

namespace ShellWiring {

void Install(ScreenController& sc);

}  // namespace ShellWiring
