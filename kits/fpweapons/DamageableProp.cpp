/*
 * Wears a prop down through ApplyDamage until breakApart swaps it for its broken form, sets off a
 * Blast if it is explosive, and switches the prop off.
 */
#include "kits/fpweapons/DamageableProp.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "kits/fpweapons/Blast.h"

namespace kits {

void DamageableProp::describe(engine::Describe<DamageableProp>& d) {
    d.field("hitPoints", &DamageableProp::hitPoints)
        .field("explosive", &DamageableProp::explosive)
        .field("brokenObject", &DamageableProp::brokenObject)
        .field("explosion", &DamageableProp::explosion)
        .field("blastRadius", &DamageableProp::blastRadius)
        .field("blastDamage", &DamageableProp::blastDamage)
        .field("blastForce", &DamageableProp::blastForce)
        .op("ApplyDamage", &DamageableProp::ApplyDamage);
}

void DamageableProp::ApplyDamage(float damage) {
    if (broken_ || !std::isfinite(damage) || damage <= 0) return;
    hitPoints -= damage;
    if (hitPoints <= 0) breakApart();
}

void DamageableProp::breakApart() {
    // Set before anything is spawned or blasted, so damage that arrives meanwhile returns early in
    // ApplyDamage and can't break the prop twice.
    broken_ = true;
    // A hit larger than what was left would otherwise leave a negative value.
    hitPoints = 0;
    engine::log("prop " + gameObject().name() + " broken");
    auto& t = transform();
    if (brokenObject)
        if (auto* b = engine::Instantiate(*brokenObject, t.position(), t.rotation())) b->setActive(true);
    if (explosive) blast();
    gameObject().setActive(false);
}

void DamageableProp::blast() {
    // Without an explosion template the pointer is null, and Blast then skips the effect but still
    // deals its damage.
    Blast{blastRadius, blastDamage, blastForce, explosion.get()}.at(transform().position());
}

}  // namespace kits
