#pragma once
// Shared enumerations (only the two the popup stack needs until the full set lands).

namespace PinoEnums {

// Precedence of an overlay in the popup stack; a lower value is shown first.
enum class PopupHierarchy : int {
  AuthError = 0,
  Error = 1,
  Startup = 2,
  Default = 3,
  PreEnter = 4,
  LastPreEnter = 5,
};

// Answer of an overlay to the system back key.
enum class WindowBackStatus : int {
  NoWindow = 0,
  Closed = 1,
  Back = 2,
  NotClosed = 3,
};

}  // namespace PinoEnums
