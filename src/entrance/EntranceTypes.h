#pragma once
// Registers the entrance subsystem's behaviour types with QML (the panel drag
// the Top, Used and Entry layouts use, the entry screen and its swipe area)
// and the Entry scene's layout in the scene table. Idempotent; call before the
// first layout loads and before the scene controller takes the scene table.
void RegisterEntranceTypes();
