#pragma once
// The spot where the robot is left for the first-person body.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include "engine/core/Event.h"

class SwitchEnginesHandler : public engine::Behaviour {
  public:
    using SwitchEngines = engine::Event<SwitchEnginesHandler>;
    static inline SwitchEngines OnSwitchEngines;

    engine::Ref<engine::GameObject> finalSpot, mapPoint;
    bool once = false;

    static void describe(engine::Describe<SwitchEnginesHandler>& d);
    void onTriggerEnter(engine::Collider& other) override;
};
