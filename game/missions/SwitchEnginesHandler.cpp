/*
 * When the player first enters, opens the final spot, hides this one's marker and map point, and
 * raises OnSwitchEngines.
 */
#include "game/missions/SwitchEnginesHandler.h"

#include "engine/core/Describe.h"
#include "engine/physics/Collider.h"
#include "game/missions/SpotMarker.h"

void SwitchEnginesHandler::describe(engine::Describe<SwitchEnginesHandler>& d) {
    d.field("finalSpot", &SwitchEnginesHandler::finalSpot)
        .field("mapPoint", &SwitchEnginesHandler::mapPoint)
        .field("once", &SwitchEnginesHandler::once);
}

void SwitchEnginesHandler::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player") || once) return;
    // Set before the objects change and the event goes out, so a nested entry returns at the test
    // above.
    once = true;
    if (auto* f = finalSpot.get()) f->setActive(true);
    SpotMarker::hide(gameObject());
    if (auto* m = mapPoint.get()) m->setActive(false);
    OnSwitchEngines.raise();
}
