#pragma once
// A prop that shots and blows can wear down: at zero hit points a breakable prop swaps itself
// for its broken form, an explosive one also blasts what stands near (damage falling off with
// distance, bodies pushed away). Damage arrives as ApplyDamage (also by name, from content).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace kits {

class DamageableProp : public engine::Behaviour {
  public:
    float hitPoints = 50;
    bool explosive = false;
    engine::Ref<engine::GameObject> brokenObject;  // a template put in its place (optional)
    engine::Ref<engine::GameObject> explosion;     // a template shown at the blast (optional)
    float blastRadius = 5;
    float blastDamage = 120;  // at the centre
    float blastForce = 12;    // metres per second given to bodies at the centre

    static void describe(engine::Describe<DamageableProp>& d);
    // Negative and non-finite amounts do nothing; a prop breaks once.
    void ApplyDamage(float damage);
    bool broken() const { return broken_; }

  private:
    void breakApart();
    void blast();
    bool broken_ = false;
};

}  // namespace kits
