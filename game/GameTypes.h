#pragma once
// Registers the component types of every game subsystem. The app calls it once at start-up,
// after the engine modules and the kits; game tests call it to load the real scenes.

void registerGameTypes();
