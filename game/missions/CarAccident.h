#pragma once
// A walking couple is hit by a car; the woman is left lying injured for the robot to carry.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class CarAccident : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<CarAccident>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, man, female, inPainFemale, pickingSpot;
    float gestureTime = 1, thankTime = 2, startMoveTime = 2, blastTime = 3, cutSceneEndTime = 1.5f;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<CarAccident>& d);
};
