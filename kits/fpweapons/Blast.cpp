/*
 * Shows the explosion effect, then damages and pushes tagged characters by a share that falls
 * linearly with distance.
 */
#include "kits/fpweapons/Blast.h"

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/physics/Rigidbody.h"

namespace kits {

int Blast::at(engine::Vec3 centre) const {
    if (explosion)
        if (auto* e = engine::Instantiate(*explosion, centre, engine::Quat::identity())) e->setActive(true);
    // Written as a negation so that NaN is refused along with 0 and negative radii; the division
    // by radius below relies on it.
    if (!(radius > 0)) return 0;
    int reached = 0;
    // Characters are found by their tag; a blast reaches through nothing else.
    for (auto* o : engine::findWithTag("Enemy")) {
        engine::Vec3 away = o->transform().position() - centre;
        float d = away.length();
        if (d > radius) continue;
        // With radius 5 and damage 120, a character 2 away gets a share of 0.6, so 72 damage; at
        // the edge the share is 0.
        float share = 1 - d / radius;
        o->sendMessage("ApplyDamage", engine::Value(damage * share), false);
        ++reached;
        if (auto* rb = o->getComponent<engine::Rigidbody>(); rb && !rb->isKinematic())
            rb->addForce((away.normalized() + engine::Vec3::up() * 0.5f) * (force * share),
                         engine::ForceMode::VelocityChange);
    }
    return reached;
}

}  // namespace kits
