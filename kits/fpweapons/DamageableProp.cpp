#include "kits/fpweapons/DamageableProp.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/physics/Rigidbody.h"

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
    broken_ = true;
    hitPoints = 0;
    engine::log("prop " + gameObject().name() + " broken");
    auto& t = transform();
    if (brokenObject)
        if (auto* b = engine::Instantiate(*brokenObject, t.position(), t.rotation())) b->setActive(true);
    if (explosive) blast();
    gameObject().setActive(false);
}

void DamageableProp::blast() {
    engine::Vec3 centre = transform().position();
    if (explosion)
        if (auto* e = engine::Instantiate(*explosion, centre, engine::Quat::identity())) e->setActive(true);
    if (!(blastRadius > 0)) return;
    // Characters are found by their tag; a blast reaches through nothing else.
    for (auto* o : engine::findWithTag("Enemy")) {
        engine::Vec3 away = o->transform().position() - centre;
        float d = away.length();
        if (d > blastRadius) continue;
        float share = 1 - d / blastRadius;
        o->sendMessage("ApplyDamage", engine::Value(blastDamage * share), false);
        if (auto* rb = o->getComponent<engine::Rigidbody>(); rb && !rb->isKinematic())
            rb->addForce((away.normalized() + engine::Vec3::up() * 0.5f) * (blastForce * share),
                         engine::ForceMode::VelocityChange);
    }
}

}  // namespace kits
