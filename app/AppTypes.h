#pragma once
// Registers every component type and script action of this build, once at start-up: the engine
// modules', the kits', the game's and the app's own script actions.

void registerAppTypes();
