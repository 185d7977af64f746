/*
 * Looks up the Rigidbody in start() and gives it a single push in fixedUpdate(), with isThrow as
 * the latch.
 */
#include "game/missions/ThrowCharacterScript.h"

#include "engine/core/Describe.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void ThrowCharacterScript::describe(engine::Describe<ThrowCharacterScript>& d) {
    d.field("thrust", &ThrowCharacterScript::thrust)
        .field("rb", &ThrowCharacterScript::rb)
        .field("isThrow", &ThrowCharacterScript::isThrow);
}

void ThrowCharacterScript::start() {
    rb = getComponent<engine::Rigidbody>();
}

void ThrowCharacterScript::fixedUpdate() {
    if (isThrow) return;
    if (auto* body = rb.get()) body->addForce(transform().up() * thrust, engine::ForceMode::Force);
    // Latched even when there is no body, so a missing Rigidbody is not tried again.
    isThrow = true;
}
