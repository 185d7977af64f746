#pragma once
// A shooter enemy's gun: the kit's bursts, spread, muzzle flash and tracer, with this game's
// damage. Each shot that hits draws its damage from `damage` to twice that and hands it on by
// the layer hit: the player's layer (11) hurts the robot through ConsumePlayerHealth, layers 13
// and 0 go to the kit's damage component of what was hit.

#include <string>

#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "kits/firstperson/NpcWeapon.h"

class NPCAttack : public kits::NpcWeapon {
  public:
    using ConsumeHealth = engine::Event<NPCAttack, float>;
    static inline ConsumeHealth ConsumePlayerHealth;

    static constexpr int kPlayerLayer = 11;
    static constexpr int kFirstPersonLayer = 20;
    static constexpr int kCharacterLayer = 13;

    float damage = 4;
    float damageAmt = 0;
    float fireFxRandPitch = 0.86f;
    std::string firesnd = "fx/minigun_loop";
    std::string reloadSnd;

    static void describe(engine::Describe<NPCAttack>& d);

  protected:
    void shotHit(const engine::RaycastHit* hit, engine::Vec3 direction) override;
    void shotSound() override;

  private:
    void playOneShot(const std::string& clip);
};
