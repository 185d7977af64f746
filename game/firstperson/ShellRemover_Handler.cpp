/*
 * Gives the object one random push when it starts and schedules its removal, with no work per
 * frame.
 */
#include "game/firstperson/ShellRemover_Handler.h"

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void ShellRemover_Handler::describe(engine::Describe<ShellRemover_Handler>&) {}

void ShellRemover_Handler::start() {
    // Without a rigid body there is no push, but the removal below still happens.
    if (auto* rb = getComponent<engine::Rigidbody>())
        rb->addForce(transform().forward() * static_cast<float>(engine::Random::range(kMinForce, kMaxForce)));
    engine::Destroy(&gameObject(), kLifetime);
}
