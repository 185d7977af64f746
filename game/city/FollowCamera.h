#pragma once
// Keeps its object at the main camera's position plus an offset turned with the camera's
// heading (the rain falls round the player wherever the view goes).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

class FollowCamera : public engine::Behaviour {
  public:
    engine::Vec3 offset{0, 8, 4};

    void lateUpdate() override;

    static void describe(engine::Describe<FollowCamera>& d);
};
