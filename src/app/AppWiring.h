#pragma once
// Connects the scene controller to the subsystems that carry out its
// operations (popup stack, state store, screens) and the desktop window's
// events to the platform events.

class QQmlEngine;
class QQuickWindow;
class QUrl;
class ScreenController;
struct DeviceProfile;

namespace AppWiring {

// Registers every screen's QML types and scene layouts (call before the scene
// controller is made). A subsystem's registration function is called here.
void RegisterScreens();

// Starts loading the window's layout and those of the scenes a start may
// show first (Top, the platform's SMS login) on the engine's loader thread,
// so that they are compiled while the state is read: loading them for real
// then finds them ready, or waits only for what is left.
void PreloadFirstLayouts(QQmlEngine& engine, const QUrl& window);

// Fills the controller's operations from the subsystems present.
void Wire(ScreenController& sc, const DeviceProfile& profile);

// Escape (and Backspace outside a text field) become the back key;
// minimising and restoring the window become background and return.
void WatchDesktopWindow(QQuickWindow* window);

}  // namespace AppWiring
