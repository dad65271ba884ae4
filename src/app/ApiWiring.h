#pragma once
// Connects the server client and the server clock to the rest of the
// application: the popup stack (loading overlay, version dialog, clock
// dialogs), the stored state (error texts, account deletion, the current
// ticket's outage mark) and the scene controller's start-up.

class API;
class AppInfo;
class ScreenController;

namespace ApiWiring {

// Gives the scene controller its server clock and fills the operations and
// seams that belong to the server client. Call after PopupStack::Install.
void Install(ScreenController& sc, API& api);

// The state store's server calls (account deletion) through api.
void InstallStoreSeams(API& api);

// The start-up fetch of the server's error texts: on status 200 each
// (code, message) of data.version.error_msg replaces the text held for the
// code in AppInfo.ErrorMessageTexts, and the state is saved; any other
// answer changes nothing.
void LoadErrorMessageTexts(API& api, AppInfo& info);

}  // namespace ApiWiring
