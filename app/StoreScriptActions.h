#pragma once

// Script actions that set up the game's state before a step: stored keys and advert fill.
void registerStoreScriptActions();
