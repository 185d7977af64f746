/*
 * Turns look input into an orbit around a pivot above the target, then shortens the arm when
 * something solid is in the way. The eased arm length in current_ carries over between frames and
 * leaves obstructions out, so the camera returns to full length as soon as the way is clear. A
 * negative current_ means not placed yet and makes the next placement jump instead of ease.
 */
#include "kits/hero/HeroCamera.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "kits/hero/HeroController.h"

namespace kits {

using engine::Vec3;

void HeroCamera::describe(engine::Describe<HeroCamera>& d) {
    d.field("target", &HeroCamera::target)
        .field("height", &HeroCamera::height)
        .field("distance", &HeroCamera::distance)
        .field("flyDistance", &HeroCamera::flyDistance)
        .field("yaw", &HeroCamera::yaw)
        .field("pitch", &HeroCamera::pitch)
        .field("minPitch", &HeroCamera::minPitch)
        .field("maxPitch", &HeroCamera::maxPitch)
        .field("lookSpeed", &HeroCamera::lookSpeed)
        .field("mouseSpeed", &HeroCamera::mouseSpeed)
        .field("lookScale", &HeroCamera::lookScale)
        .field("invertLook", &HeroCamera::invertLook)
        .field("zoomRate", &HeroCamera::zoomRate)
        .field("clearance", &HeroCamera::clearance)
        .field("readInput", &HeroCamera::readInput)
        .field("obstacleMask", &HeroCamera::obstacleMask)
        .op("snap", &HeroCamera::snap);
}

void HeroCamera::awake() {
    if (target) hero_ = target->gameObject().getComponent<HeroController>();
}

void HeroCamera::snap() {
    place(0, true);
}

// Unscaled time keeps the orbit working while game time is slowed. Stick input is a rate and is
// multiplied by dt; mouse input is already a movement and is not.
void HeroCamera::lateUpdate() {
    float dt = engine::Time::unscaledDeltaTime();
    if (readInput) {
        float lx = engine::Input::getAxis("Joystick Look X");
        float ly = engine::Input::getAxis("Joystick Look Y");
        float up = ly * lookSpeed * dt + engine::Input::getAxis("Mouse Y") * mouseSpeed;
        yaw += (lx * lookSpeed * dt + engine::Input::getAxis("Mouse X") * mouseSpeed) * lookScale;
        pitch -= (invertLook ? -up : up) * lookScale;
    }
    place(dt, current_ < 0);
}

void HeroCamera::place(float dt, bool instant) {
    if (!target) return;
    if (!hero_) hero_ = target->gameObject().getComponent<HeroController>();
    pitch = std::clamp(pitch, minPitch, maxPitch);
    bool flying = hero_ && hero_->baseState == HeroController::BaseState::Fly;
    float want = flying ? flyDistance : distance;
    // With zoomRate 4 and a 1/60 s frame, a fifteenth of the gap closes: 5 toward 8 gives 5.2. The
    // cap at 1 prevents overshoot on long frames.
    current_ = instant || current_ < 0 ? want : engine::lerp(current_, want, std::min(1.0f, zoomRate * dt));

    Vec3 pivot = target->position() + Vec3::up() * height;
    engine::Quat rot = engine::Quat::euler({pitch, yaw, 0});
    Vec3 back = rot * Vec3{0, 0, -1};
    float reach = current_;
    // Pull in in front of anything solid between the pivot and the camera.
    engine::RaycastHit hit;
    auto mask = obstacleMask.without(target->gameObject().layer());
    // A hit at 2 puts the camera at 1.95; a hit at 0.2 gives 0.3, the shortest arm.
    if (engine::Physics::sphereCast(pivot, clearance, back, hit, current_, mask))
        reach = std::max(hit.distance - 0.05f, 0.3f);
    transform().setPositionAndRotation(pivot + back * reach, rot);
}

}  // namespace kits
