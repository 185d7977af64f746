#pragma once
// A zone that deals a fixed blow to the kit's characters (shooter enemies, tag "Enemy" on layer
// 13) that touch it, counted as the player's.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {
class Collider;
}

class HitGenericNPC : public engine::Behaviour {
  public:
    static constexpr float kBlow = 15;
    static constexpr int kCharacterLayer = 13;

    static void describe(engine::Describe<HitGenericNPC>& d);
    void onTriggerEnter(engine::Collider& other) override;
};
