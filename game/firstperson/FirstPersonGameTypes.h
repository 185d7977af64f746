#pragma once

// Makes the first-person player's components known to content: FPSPlayer, InputControl,
// SmoothMouseLook, the touch look and crosshair, the visible body and the shell remover.
void registerFirstPersonGameTypes();
