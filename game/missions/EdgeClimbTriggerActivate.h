#pragma once
// A trigger that arms another: entering it enables the climbing trigger at the edge.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {
class BoxCollider;
}

class EdgeClimbTriggerActivate : public engine::Behaviour {
  public:
    engine::Ref<engine::BoxCollider> triggerToActivate;

    static void describe(engine::Describe<EdgeClimbTriggerActivate>& d);
    void onTriggerEnter(engine::Collider& other) override;
};
