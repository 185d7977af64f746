#pragma once
// Puts the process-wide game state back as a fresh run finds it, so each test starts from the
// same place whatever ran before it. A class-level field added to the game state gets its line
// in GameState.cpp.

void resetGameState();
