#pragma once
// Registers the entrance screens' behaviour types with QML and the Entry
// scene's layout in the scene table. Idempotent; call before the scene
// controller starts.
void RegisterEntranceTypes();
