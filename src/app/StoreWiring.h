#pragma once
// What the state store's reset reaches outside itself in the running app:
// the completion images on disk and the pre-built next scene.

class ScreenController;

namespace StoreWiring {

void Install(ScreenController& sc);

}  // namespace StoreWiring
