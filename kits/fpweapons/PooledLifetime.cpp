/*
 * Counts a pooled copy's age and returns it to its pool, or switches it off, when the lifetime is
 * reached.
 */
#include "kits/fpweapons/PooledLifetime.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/fpweapons/ObjectPool.h"

namespace kits {

void PooledLifetime::describe(engine::Describe<PooledLifetime>& d) {
    d.field("lifetime", &PooledLifetime::lifetime).field("fadeTime", &PooledLifetime::fadeTime);
}

void PooledLifetime::onEnable() {
    age_ = 0;
}

void PooledLifetime::update() {
    age_ += engine::Time::deltaTime();
    if (age_ < lifetime) return;
    if (pool)
        pool->despawn(&gameObject());
    else
        gameObject().setActive(false);
}

float PooledLifetime::alpha() const {
    if (fadeTime <= 0) return age_ < lifetime ? 1.0f : 0.0f;
    // With lifetime 8 and fadeTime 2 this is 1 up to age 6, 0.5 at age 7 and 0 from age 8.
    return std::clamp((lifetime - age_) / fadeTime, 0.0f, 1.0f);
}

}  // namespace kits
