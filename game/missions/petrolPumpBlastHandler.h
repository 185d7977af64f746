#pragma once
// A pump blows up beside a couple at the petrol station; the woman is hurt by the blast.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

class petrolPumpBlastHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<petrolPumpBlastHandler>;
    static inline ShowObjective ShowLevelObjective;
    using Object = engine::Ref<engine::GameObject>;

    Object cutSceneCam, man, female, inPainFemale, pickingSpot, explosionParticles, repairedCar, damagedCar;
    float gestureTime = 1, thankTime = 2, startMoveTime = 2, blastTime = 3, cutSceneEndTime = 1.5f;

    void start() override;
    engine::Routine sequence();

    static void describe(engine::Describe<petrolPumpBlastHandler>& d);
};
