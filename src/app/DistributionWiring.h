#pragma once
// Connects the ticket distribution to the rest of the application: the
// allocation popup that the scene controller opens for the detail screen and
// the companion form.

class ScreenController;

namespace DistributionWiring {

void Install(ScreenController& sc);

}  // namespace DistributionWiring
