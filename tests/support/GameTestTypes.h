#pragma once
// Every type the main scene's content names: the engine modules' and kits' (as the app
// registers them) and the game's own, for game tests that load real scenes and prefabs.

void registerMainSceneTypes();
