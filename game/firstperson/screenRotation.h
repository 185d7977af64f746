#pragma once
// Turns its object about the vertical by the touch turn axis ("Horizontal_Touch"): a pure yaw of
// −`angleH`, where `angleH` gathers the axis at `horizontalAimingSpeed` degrees per second.
// The orbit-camera values below are content kept with it; nothing here reads them.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

class screenRotation : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> player;
    float angleH = 0;
    float horizontalAimingSpeed = 40;
    float horizontalMovementValue = 0;
    engine::Vec3 pivotOffset{0, 1, 0};
    engine::Vec3 camOffset{0, 0.7f, -3};
    float smooth = 10;
    engine::Vec3 aimPivotOffset{0, 1.7f, -0.3f};
    engine::Vec3 aimCamOffset{0.8f, 0, -1};
    float verticalAimingSpeed = 40;
    float maxVerticalAngle = 30, flyMaxVerticalAngle = 60, minVerticalAngle = -60;
    float mouseSensitivity = 0.3f;
    float sprintFOV = 100;

    static void describe(engine::Describe<screenRotation>& d);
    void lateUpdate() override;
};
