/*
 * Bobs the weapon around restPosition after the frame's updates, driven by the walker's horizontal
 * speed relative to its walking speed.
 */
#include "kits/firstperson/WeaponPivot.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kits/firstperson/FpsWalker.h"

namespace kits {

void WeaponPivot::describe(engine::Describe<WeaponPivot>& d) {
    d.field("walker", &WeaponPivot::walker)
        .field("restPosition", &WeaponPivot::restPosition)
        .field("bobAmount", &WeaponPivot::bobAmount)
        .field("bobRate", &WeaponPivot::bobRate)
        .field("deadzoneZooming", &WeaponPivot::deadzoneZooming)
        .field("swayLeading", &WeaponPivot::swayLeading);
}

engine::Vec3 WeaponPivot::forward() const {
    return transform().forward();
}

void WeaponPivot::lateUpdate() {
    float speed = 0;
    // In the air or without a walker the speed stays 0, so the weapon sits at restPosition.
    if (auto* w = walker.get(); w && w->grounded) {
        engine::Vec3 v = w->velocity();
        speed = std::sqrt(v.x * v.x + v.z * v.z) / std::max(w->walkSpeed, 0.1f);
    }
    // The wrap at a full turn keeps the phase small, so float steps stay precise. Above twice the
    // walking speed the bob gets no faster.
    phase_ = std::fmod(phase_ + engine::Time::deltaTime() * bobRate * std::min(speed, 2.0f), 2 * engine::kPi);
    float amount = bobAmount * std::min(speed, 1.5f);
    transform().setLocalPosition(
        restPosition + engine::Vec3{std::cos(phase_) * amount, std::fabs(std::sin(phase_)) * -amount, 0});
}

}  // namespace kits
