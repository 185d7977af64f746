#pragma once
// Speeds up the "Flying" clip of the clip animation on its object.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class AnimationSpeedHandler : public engine::Behaviour {
  public:
    static constexpr float kFlyingSpeed = 20;
    static void describe(engine::Describe<AnimationSpeedHandler>& d);
    void awake() override;
};
