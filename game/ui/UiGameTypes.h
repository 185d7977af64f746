#pragma once
// Registers the HUD and the gameplay dialogs.

void registerUiGameTypes();
