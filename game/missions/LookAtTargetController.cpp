/*
 * Turns its object towards Target in lateUpdate, easing into the direction when smooth is set and
 * snapping to it otherwise.
 */
#include "game/missions/LookAtTargetController.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"

void LookAtTargetController::describe(engine::Describe<LookAtTargetController>& d) {
    d.field("Target", &LookAtTargetController::Target)
        .field("smooth", &LookAtTargetController::smooth)
        .field("damping", &LookAtTargetController::damping);
}

void LookAtTargetController::lateUpdate() {
    auto* target = Target.get();
    if (!target) return;
    auto& t = transform();
    engine::Vec3 to = target->position() - t.position();
    // At the target's own position there is no direction to look along, so the last rotation is
    // kept.
    if (to.length() < 1e-5f) return;
    if (smooth) {
        engine::Quat want = engine::Quat::lookRotation(to, engine::Vec3::up());
        // Each frame covers a share of the angle still left: at 60 frames a second a damping of 6
        // gives about a tenth, so the turn starts fast and slows near the target.
        t.setRotation(engine::slerp(t.rotation(), want, engine::Time::deltaTime() * damping));
    } else {
        t.lookAt(target->position(), engine::Vec3::up());
    }
}
