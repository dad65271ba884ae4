#pragma once
// Fills the scene controller's operations of the organisers' popups, the
// resale popups and the news popup.

class ScreenController;

namespace NoticesWiring {

void Install(ScreenController& sc);

}  // namespace NoticesWiring
