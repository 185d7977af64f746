/*
 * Logs the tag of each collider that enters and, at the first "Player", raises OnAlertTarget with
 * parent_ and switches the zone off. `once` stays set, so reactivating the object does not fire it
 * again.
 */
#include "game/enemies/ActivateAlert.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void ActivateAlert::describe(engine::Describe<ActivateAlert>& d) {
    d.field("parent_", &ActivateAlert::parent_);
}

void ActivateAlert::onTriggerEnter(engine::Collider& other) {
    engine::log(other.gameObject().tag());
    if (other.gameObject().tag() != "Player" || once) return;
    once = true;
    OnAlertTarget.raise(parent_.get());
    gameObject().setActive(false);
}
