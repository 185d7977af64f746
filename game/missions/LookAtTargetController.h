#pragma once
// Turns its object to face a target: the arrow that points the player to the next checkpoint.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include "engine/core/Transform.h"

class LookAtTargetController : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> Target;
    bool smooth = true;
    float damping = 6;

    static void describe(engine::Describe<LookAtTargetController>& d);
    void lateUpdate() override;
};
