#pragma once
// What the state store's reset reaches outside itself in the running app:
// the completion images on disk and the pre-built next scene; and the flush
// of the pending save when the app leaves the foreground or quits.

class ScreenController;

namespace StoreWiring {

void Install(ScreenController& sc);

}  // namespace StoreWiring
