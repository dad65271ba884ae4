#pragma once
// Connects the login screens and the drum-roll pickers to the rest of the
// application: their scenes, the top screen's "came from the login" mark,
// the picker of the popup stack and the tutorial's answer to the back key.

class ScreenController;

namespace LoginWiring {

void Install(ScreenController& sc);

// Development builds against the development server: the simulated phone
// network between the desktop device and that server (the verification SMS
// reaches the device's SMS retriever, an SMS the device sends and a call it
// makes reach the server).
void InstallDevPhoneNetwork();

}  // namespace LoginWiring
