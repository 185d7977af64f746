#pragma once
// Hands a pooled copy back to its pool after `lifetime` seconds of game time, fading every
// renderer of the copy over the last `fadeTime` seconds (bullet marks, impact puffs).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace kits {

class ObjectPool;

class PooledLifetime : public engine::Behaviour {
  public:
    float lifetime = 1;
    float fadeTime = 0;
    engine::Ref<ObjectPool> pool;  // without one the copy is switched off

    static void describe(engine::Describe<PooledLifetime>& d);
    void onEnable() override;
    void update() override;

    // 1 until the fade begins, then down to 0 at the end of the lifetime.
    float alpha() const;

  private:
    float age_ = 0;
};

}  // namespace kits
