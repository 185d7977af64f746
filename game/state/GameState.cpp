/*
 * Assigns each field of the shared game state the same value as its initialiser, so the two lists
 * must be kept in step by hand.
 */
#include "game/state/GameState.h"

#include "game/state/GameConstants.h"

void resetGameState() {
    GameConstants::currentLevel = 0;
    GameConstants::TotalLevels = 10;
    GameConstants::PlayLevel = false;
    GameConstants::TakeToSs = false;
    GameConstants::isWatchVideoLevel = false;
    GameConstants::takeToMm = false;
    GameConstants::gameJustStarted = false;
    GameConstants::levelComplete = false;
    GameConstants::levelFailed = false;
    GameConstants::comingFromDialogBox = false;
    GameConstants::reasonOfFailure = 0;
    GameConstants::isShowingWarning = false;
    GameConstants::gameStartTime = 0;
    GameConstants::difference = TimeSpan{};
    GameConstants::isFlying = false;
    GameConstants::isFps = false;
    // One of two fields here that do not go back to zero or false; TotalLevels, at 10, is the
    // other.
    GameConstants::isJoystick = true;
    GameConstants::hitPointsLeft = 0.0f;
    GameConstants::updateTimeSpan = false;
}
