#pragma once
// Puts the Entry scene's layout into the scene table. Idempotent; call before
// the scene controller takes the scene table.
void AddEntranceScenes();
