#pragma once
// Sets up the level being played: picks its record (child n of this object for level n), then
// announces the level's kind, pick-up place and criminal count at 1 s, starts the level's content
// at 5.1 s and places the robot at 5.2 s (0.2 s and 0.3 s right after a restart). The objective
// text goes out when the coordinator asks for it.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

class LevelModel;

class LevelHandler : public engine::Behaviour {
  public:
    using LevelType = engine::Event<LevelHandler, int>;
    using PickingUpPosition = engine::Event<LevelHandler, engine::Transform*>;
    using EnemiesToKill = engine::Event<LevelHandler, int>;
    using RobotWeapons = engine::Event<LevelHandler>;
    using StartPosition = engine::Event<LevelHandler, engine::Transform*>;
    using LevelObjectiveText = engine::Event<LevelHandler, std::string>;
    static inline LevelType SetLevelType;
    static inline PickingUpPosition SetPickUpPosition;
    static inline EnemiesToKill SetEnemiesToKill;
    static inline RobotWeapons ShowWeaponary;
    static inline StartPosition SetStartPosition;
    static inline LevelObjectiveText SetLevelObjectiveText;

    // Set by the coordinator on a restart; survives the reload and shortens the next start once.
    static inline bool retryClicked = false;

    static constexpr double kAnnounceDelay = 1.0;
    static constexpr double kContentDelay = 5.0;
    static constexpr double kRetryContentDelay = 0.1;
    static constexpr double kStepDelay = 0.1;

    engine::Ref<engine::GameObject> skipButton;
    engine::Ref<LevelModel> levelModel;
    int currentLevel = 0;
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    bool isDualLevel = false;
    std::string objectiveText;
    engine::Ref<engine::Transform> startPosition;
    engine::Ref<engine::Transform> pickUpPosition;
    int criminalsToKill = 0;

    static void describe(engine::Describe<LevelHandler>& d);
    void onEnable() override;

    void SetObjectiveText();
    void SetPickingPosition();
    void SpawnAtStartPosition();

    // The record of level n, or null (logged) when there is none.
    LevelModel* recordFor(int level) const;

  private:
    engine::Routine announceType();
    engine::Routine startSequence();
};
