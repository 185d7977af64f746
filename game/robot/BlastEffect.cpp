/*
 * Starts a blast when its object is enabled in a scene, then fades the light linearly over
 * flashTime in update. Each enabling restarts the fade from the same peak.
 */
#include "game/robot/BlastEffect.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "game/flow/SoundManager.h"
#include "kits/camerashake/CameraShake.h"

void BlastEffect::describe(engine::Describe<BlastEffect>& d) {
    d.field("shake", &BlastEffect::shake)
        .field("flash", &BlastEffect::flash)
        .field("flashTime", &BlastEffect::flashTime)
        .field("blastSound", &BlastEffect::blastSound);
}

void BlastEffect::onEnable() {
    if (!gameObject().scene()) return;  // a template waiting to be copied
    if (!shake) shake = kits::CameraShake::onMainCamera();
    if (shake) shake->DoShake();
    if (blastSound && SoundManager::instance) SoundManager::instance->PlayBlastSound();
    // Taken once, so enabling again halfway through a fade does not adopt the dimmed value as the
    // peak.
    if (flash && peak_ == 0) peak_ = flash->intensity;
    age_ = 0;
}

void BlastEffect::update() {
    if (!flash || flashTime <= 0) return;
    age_ += engine::Time::deltaTime();
    // With flashTime 0.35, an age of 0.07 leaves 0.8 of the peak; max stops the light going
    // negative.
    flash->intensity = peak_ * std::max(0.0f, 1 - age_ / flashTime);
}
