/*
 * Enables the collider in triggerToActivate when anything enters this trigger. The entering
 * collider is not checked, and entering again just repeats the same call.
 */
#include "game/missions/EdgeClimbTriggerActivate.h"

#include "engine/core/Describe.h"
#include "engine/physics/BoxCollider.h"

void EdgeClimbTriggerActivate::describe(engine::Describe<EdgeClimbTriggerActivate>& d) {
    d.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider&) {
    if (auto* t = triggerToActivate.get()) t->setEnabled(true);
}
