#pragma once
// One level's authored record: what kind of level it is, what the objective dialog says, where the
// robot starts and where it stands to lift a person, and how many criminals must fall. The
// record's object also holds the level's own content and starts inactive.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Transform.h"

class LevelModel : public engine::Behaviour {
  public:
    bool isShootingLevel = false;
    bool isRescueLevel = false;
    std::string objectiveText;
    engine::Ref<engine::Transform> startPosition;
    engine::Ref<engine::Transform> pickingPosition;
    int criminalCount = 0;
    bool isDualLevel = false;

    static void describe(engine::Describe<LevelModel>& d);
};
