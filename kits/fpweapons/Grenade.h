#pragma once
// A thrown grenade taken from the object pool: its fuse starts when it is handed out (a weapon
// may set a shorter one by name, "SetFuse"), and when it burns down the grenade blasts what stands
// near and goes back to the pool.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace kits {

class Grenade : public engine::Behaviour {
  public:
    float fuseTime = 2;
    float blastRadius = 6;
    float blastDamage = 150;
    float blastForce = 10;
    engine::Ref<engine::GameObject> explosion;  // a template shown at the blast (optional)

    static void describe(engine::Describe<Grenade>& d);
    void onEnable() override;

    // Restarts the fuse at `seconds` (a drawn throw burns part of it in the hand).
    void SetFuse(float seconds);
    bool exploded() const { return exploded_; }

  private:
    engine::Routine fuse(float seconds);
    void explode();

    engine::RoutineHandle fuse_{};
    bool exploded_ = false;
};

}  // namespace kits
