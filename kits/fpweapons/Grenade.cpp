/*
 * Runs a fuse as a routine each time the grenade is enabled, then sets off a Blast at its position
 * and switches the object off.
 */
#include "kits/fpweapons/Grenade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "kits/fpweapons/Blast.h"

namespace kits {

void Grenade::describe(engine::Describe<Grenade>& d) {
    d.field("fuseTime", &Grenade::fuseTime)
        .field("blastRadius", &Grenade::blastRadius)
        .field("blastDamage", &Grenade::blastDamage)
        .field("blastForce", &Grenade::blastForce)
        .field("explosion", &Grenade::explosion)
        .op("SetFuse", &Grenade::SetFuse);
}

// A reused copy still carries the state of its last flight, so the flag and the fuse start afresh
// here.
void Grenade::onEnable() {
    exploded_ = false;
    SetFuse(fuseTime);
}

void Grenade::SetFuse(float seconds) {
    // A NaN or infinite time leaves the fuse that is already running untouched.
    if (!std::isfinite(seconds)) return;
    // The old routine must stop first, or both would run and the earlier one would set off the
    // grenade at its old time.
    stopRoutine(fuse_);
    fuse_ = startRoutine(fuse(std::max(0.0f, seconds)));
}

engine::Routine Grenade::fuse(float seconds) {
    co_await engine::wait(seconds);
    explode();
}

void Grenade::explode() {
    exploded_ = true;
    int reached = Blast{blastRadius, blastDamage, blastForce, explosion.get()}.at(transform().position());
    engine::log("grenade blast reached " + std::to_string(reached));
    // Pooled copies are reused once inactive; a copy made outside the pool simply stays hidden.
    gameObject().setActive(false);
}

}  // namespace kits
