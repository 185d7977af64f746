/*
 * Works out the camera's position from the walker's eye once per frame, after the updates.
 * `lateUpdate` and `snap` both go through `place`, which damps the eye, moves the current distance
 * towards the one the view asks for and then backs off from a shoulder pivot. It reads the
 * camera's rotation as it stands, so a look that turns the camera later in the frame leaves the
 * position one turn behind.
 */
#include "kits/firstperson/FpsCameraControl.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "kits/firstperson/FpsWalker.h"

namespace kits {

using engine::Vec3;

void FpsCameraControl::describe(engine::Describe<FpsCameraControl>& d) {
    d.field("walker", &FpsCameraControl::walker)
        .field("thirdPerson", &FpsCameraControl::thirdPerson)
        .field("thirdPersonDistance", &FpsCameraControl::thirdPersonDistance)
        .field("thirdPersonRight", &FpsCameraControl::thirdPersonRight)
        .field("thirdPersonUp", &FpsCameraControl::thirdPersonUp)
        .field("zoomDistance", &FpsCameraControl::zoomDistance)
        .field("distanceSpeed", &FpsCameraControl::distanceSpeed)
        .field("positionSmoothTime", &FpsCameraControl::positionSmoothTime)
        .field("clearance", &FpsCameraControl::clearance)
        .field("obstacleMask", &FpsCameraControl::obstacleMask)
        .op("toggleView", &FpsCameraControl::toggleView);
}

void FpsCameraControl::awake() {
    if (!walker) {
        auto* parent = transform().parent();
        if (parent) walker = parent->gameObject().getComponent<FpsWalker>();
    }
    // Starting out in third person must not count as a view switch.
    was_ = thirdPerson;
}

void FpsCameraControl::toggleView() {
    thirdPerson = !thirdPerson;
}

void FpsCameraControl::snap() {
    place(0, true);
}

void FpsCameraControl::lateUpdate() {
    // The first placement jumps to the eye instead of gliding from the origin. `placed_` stays
    // false while there is no walker, so one assigned late gets the jump too.
    place(engine::Time::deltaTime(), !placed_);
}

void FpsCameraControl::place(float dt, bool instant) {
    auto* w = walker.get();
    if (!w) return;
    // The change is noticed here, not in `toggleView`, so that flipping the field directly is
    // timed as well.
    if (thirdPerson != was_) {
        was_ = thirdPerson;
        camModeSwitchedTime = engine::Time::time();
    }
    Vec3 eye = w->eyePosition();
    if (instant) {
        eye_ = eye;
        eyeVelocity_ = {};
        current_ = thirdPerson ? thirdPersonDistance : 0;
    } else {
        eye_ = engine::smoothDamp(eye_, eye, eyeVelocity_, positionSmoothTime, dt);
        float want = thirdPerson ? thirdPersonDistance : 0;
        // Speed scales with the full distance: by default 6 * 2.4 = 14.4 units a second, so a view
        // change takes about 1/6 s whatever the distance. The 0.1 floor keeps the camera moving
        // back when that distance is zero.
        current_ =
            engine::moveTowards(current_, want, distanceSpeed * dt * std::max(thirdPersonDistance, 0.1f));
    }
    placed_ = true;
    Vec3 at = eye_;
    if (current_ > 1e-3f) {
        // Over the shoulder, backed off along the view; a wall in between pulls the camera in.
        float share = current_ / std::max(thirdPersonDistance, 1e-3f);
        Vec3 pivot =
            eye_ + transform().right() * (thirdPersonRight * share) + Vec3::up() * (thirdPersonUp * share);
        Vec3 back = -transform().forward();
        float reach = current_;
        engine::RaycastHit hit;
        // Without this the cast could stop on the walker's own capsule.
        auto mask = obstacleMask.without(w->gameObject().layer());
        // The cast sphere's radius is `clearance`, so stopping the camera where the sphere stopped
        // keeps it off the wall by about that much.
        if (engine::Physics::sphereCast(pivot, clearance, back, hit, reach, mask))
            reach = std::max(0.0f, hit.distance);
        at = pivot + back * reach;
    }
    transform().setPosition(at);
}

}  // namespace kits
