#pragma once
// Registers the picker types with QML (before a picker layout loads).
void RegisterDistributionTypes();
