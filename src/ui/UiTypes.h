#pragma once
// Registers the behaviour classes of the screens and widgets with QML under
// the module "Tessera.Behaviour" (the layout files import it). Idempotent.
void RegisterUiTypes();
