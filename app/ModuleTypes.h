#pragma once
// Registers the component types of every engine module and kit, as the game and the game tests
// that load real content both need them; the game's own types and script actions come on top.

void registerModuleTypes();
