#pragma once
// Registers the entrance subsystem's behaviour types with QML (the panel drag
// the Top, Used and Entry layouts use). Idempotent; call before the first
// layout loads.
void RegisterEntranceTypes();
