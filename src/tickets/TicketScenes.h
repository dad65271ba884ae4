#pragma once
// Puts the ticket scenes' layouts (Top, Used and Detail) into the scene table.
// Idempotent; call before the scene controller starts.
void AddTicketScenes();
