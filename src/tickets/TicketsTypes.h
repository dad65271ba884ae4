#pragma once
// Registers the ticket screens' behaviour types with QML and their layouts in
// the scene table (Top, Used and Detail). Idempotent; call before the scene
// controller starts. Their layouts also need RegisterEntranceTypes().
void RegisterTicketTypes();
