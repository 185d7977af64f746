#pragma once
// The process-wide game state: everything that must survive a reload of the main scene within
// one run. Class-level fields only, constant-initialised before any code runs; never persisted.

#include <cstdint>

#include "game/state/TimeSpan.h"

class GameConstants {
  public:
    static inline int32_t currentLevel = 0;
    static inline int32_t TotalLevels = 10;
    static inline bool PlayLevel = false;
    static inline bool TakeToSs = false;
    static inline bool isWatchVideoLevel = false;
    static inline bool takeToMm = false;
    static inline bool gameJustStarted = false;
    static inline bool levelComplete = false;
    static inline bool levelFailed = false;
    static inline bool comingFromDialogBox = false;
    static inline int32_t reasonOfFailure = 0;  // 0 the level timer ran out, 1 the robot was destroyed
    static inline bool isShowingWarning = false;
    static inline int64_t gameStartTime = 0;  // packed date value (PackedDate)
    static inline TimeSpan difference{};      // wall-clock time since the last daily award
    static inline bool isFlying = false;
    static inline bool isFps = false;
    static inline bool isJoystick = true;
    static inline float hitPointsLeft = 0.0f;
    static inline bool updateTimeSpan = false;
};
