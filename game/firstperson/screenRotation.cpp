/*
 * Reads one axis per frame, adds it to a running angle and rebuilds the object's rotation from
 * that angle alone. Nothing is read back from the transform, so angleH is the only state that
 * carries over between frames.
 */
#include "game/firstperson/screenRotation.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

void screenRotation::describe(engine::Describe<screenRotation>& d) {
    d.field("player", &screenRotation::player)
        .field("angleH", &screenRotation::angleH)
        .field("horizontalAimingSpeed", &screenRotation::horizontalAimingSpeed)
        .field("horizontalMovementValue", &screenRotation::horizontalMovementValue)
        .field("pivotOffset", &screenRotation::pivotOffset)
        .field("camOffset", &screenRotation::camOffset)
        .field("smooth", &screenRotation::smooth)
        .field("aimPivotOffset", &screenRotation::aimPivotOffset)
        .field("aimCamOffset", &screenRotation::aimCamOffset)
        .field("verticalAimingSpeed", &screenRotation::verticalAimingSpeed)
        .field("maxVerticalAngle", &screenRotation::maxVerticalAngle)
        .field("flyMaxVerticalAngle", &screenRotation::flyMaxVerticalAngle)
        .field("minVerticalAngle", &screenRotation::minVerticalAngle)
        .field("mouseSensitivity", &screenRotation::mouseSensitivity)
        .field("sprintFOV", &screenRotation::sprintFOV);
}

void screenRotation::lateUpdate() {
    horizontalMovementValue = std::clamp(engine::Input::getAxis("Horizontal_Touch"), -1.0f, 1.0f);
    // Scaling by the frame time makes the turn independent of frame rate: half deflection for one
    // second at speed 40 adds 20 degrees. The angle is not wrapped or limited.
    angleH += horizontalMovementValue * horizontalAimingSpeed * engine::Time::deltaTime();
    // This replaces the whole rotation, so any pitch or roll set elsewhere is lost.
    transform().setRotation(engine::Quat::angleAxis(-angleH, engine::Vec3::up()));
}
