/*
 * Moves and rolls its object at random around a rest pose, by an amount that follows a decaying
 * intensity. `DoShake` and `DoShakeWith` only raise that intensity; `lateUpdate` spends it and
 * puts the rest pose back when it reaches zero. Each shaken frame starts from the rest pose, so
 * offsets never add up.
 */
#include "kits/camerashake/CameraShake.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"

namespace kits {

void CameraShake::describe(engine::Describe<CameraShake>& d) {
    d.field("shakeAmount", &CameraShake::shakeAmount)
        .field("decayFactor", &CameraShake::decayFactor)
        .field("rollAmount", &CameraShake::rollAmount)
        .op("DoShake", &CameraShake::DoShake)
        .op("DoShakeWith", &CameraShake::DoShakeWith);
}

// The rest pose is taken once, here; a local move made later by other code is overwritten by the
// next shake.
void CameraShake::awake() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

CameraShake* CameraShake::onMainCamera() {
    for (auto* o : engine::findWithTag("MainCamera"))
        if (auto* s = o->getComponent<CameraShake>()) return s;
    return nullptr;
}

void CameraShake::DoShake() {
    DoShakeWith(1);
}

void CameraShake::DoShakeWith(float amount) {
    // Written as a negated test so that NaN is refused along with zero and negative amounts.
    if (!(amount > 0)) return;
    // A new shake never weakens one already running.
    intensity_ = std::max(intensity_, std::min(amount, 4.0f));
}

void CameraShake::lateUpdate() {
    if (intensity_ <= 0) return;
    // With the default decay of 2.5, a shake of 1 lasts 0.4 s and one at the cap of 4 lasts 1.6 s.
    intensity_ = std::max(0.0f, intensity_ - decayFactor * engine::Time::unscaledDeltaTime());
    if (intensity_ == 0) {
        rest();
        return;
    }
    float k = intensity_ * intensity_;  // eases out as it decays
    engine::Vec3 jitter{engine::Random::range(-1.0f, 1.0f), engine::Random::range(-1.0f, 1.0f),
                        engine::Random::range(-0.3f, 0.3f)};
    transform().setLocalPosition(restPosition_ + jitter * (shakeAmount * k));
    float roll = engine::Random::range(-1.0f, 1.0f) * rollAmount * k;
    transform().setLocalRotation(restRotation_ * engine::Quat::euler({0, 0, roll}));
}

void CameraShake::onDisable() {
    // No `lateUpdate` follows to finish a shake cut short, so the pose is restored here.
    if (intensity_ > 0) rest();
    intensity_ = 0;
}

void CameraShake::rest() {
    transform().setLocalPosition(restPosition_);
    transform().setLocalRotation(restRotation_);
}

void registerCameraShakeTypes() {
    engine::registerType<CameraShake>("CameraShake");
}

}  // namespace kits
