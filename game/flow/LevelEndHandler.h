#pragma once
// The buttons of the level-complete and level-failed dialogs (next level, home, restart) and the
// progression written when a level is completed or the tutorial ends. Every button ends in a
// reload of "GamePlay", whose start-up reads the redirect flags left here.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class LevelEndHandler : public engine::Behaviour {
  public:
    using NextButtonPressed = engine::Event<LevelEndHandler>;
    using RestartButtonPressed = engine::Event<LevelEndHandler>;
    static inline NextButtonPressed OnNextPressed;  // declared for the coordinator; nothing raises it
    static inline RestartButtonPressed OnRestartPressed;

    static constexpr int kCoinsPerLevel = 50;
    static constexpr int kNextPlacement = 4;
    static constexpr int kRestartPlacement = 3;

    static void describe(engine::Describe<LevelEndHandler>& d);

    void NextClicked();
    void HomeClicked();
    void RestartClicked();

    // Progression when a level is completed: unlocks the next card when the newest level was
    // finished (never past TotalLevels), pays the coins and logs the completion. Returns the
    // new coin total.
    static int completeLevel(int levelNumber);
    // The same for the tutorial: unlocks without the TotalLevels bound, no analytics event.
    static int completeTutorial(int levelNumber);
};
