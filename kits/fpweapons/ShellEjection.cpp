/*
 * Spins a spent shell once and returns it to its pool, or switches it off, when its lifetime is
 * over.
 */
#include "kits/fpweapons/ShellEjection.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "kits/fpweapons/ObjectPool.h"

namespace kits {

void ShellEjection::describe(engine::Describe<ShellEjection>& d) {
    d.field("lifetime", &ShellEjection::lifetime)
        .field("rotateUp", &ShellEjection::rotateUp)
        .field("rotateSide", &ShellEjection::rotateSide);
}

// The age restarts here and not on enabling, so this must be called for each reuse, even without a
// body to spin. VelocityChange makes the spin independent of mass: at the default 0.25 it is -5 to
// 5 about x and 2.5 to 5 about y.
void ShellEjection::InitializeShell(engine::Rigidbody* body) {
    age_ = 0;
    if (body && !body->isKinematic())
        body->addRelativeTorque({engine::Random::range(-rotateUp, rotateUp) * 20,
                                 engine::Random::range(0.5f, 1.0f) * rotateSide * 20, 0},
                                engine::ForceMode::VelocityChange);
}

void ShellEjection::update() {
    age_ += engine::Time::deltaTime();
    if (age_ < lifetime) return;
    if (pool)
        pool->despawn(&gameObject());
    else
        gameObject().setActive(false);
}

}  // namespace kits
