#pragma once
// The spot where the robot stops to lift a person: entering it puts the coordinator in pick-up
// mode, reveals the final spot and takes the spot's own marker away.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include "engine/core/Event.h"

class PickUpHandler : public engine::Behaviour {
  public:
    using PickUpPerson = engine::Event<PickUpHandler>;
    static inline PickUpPerson OnPickingPosition;

    engine::Ref<engine::GameObject> finalSpot, mapPoint, heliBtn, FlyBtn;
    bool once = false;

    static void describe(engine::Describe<PickUpHandler>& d);
    void onTriggerEnter(engine::Collider& other) override;
};
