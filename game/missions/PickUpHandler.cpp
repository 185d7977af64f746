/*
 * The first entry by an object tagged Player resets that object, opens the final spot, hides this
 * spot's signs and raises OnPickingPosition. Empty references are skipped and do not hold back the
 * event.
 */
#include "game/missions/PickUpHandler.h"

#include "engine/core/Describe.h"
#include "engine/physics/Collider.h"
#include "game/missions/SpotMarker.h"

void PickUpHandler::describe(engine::Describe<PickUpHandler>& d) {
    d.field("finalSpot", &PickUpHandler::finalSpot)
        .field("mapPoint", &PickUpHandler::mapPoint)
        .field("heliBtn", &PickUpHandler::heliBtn)
        .field("FlyBtn", &PickUpHandler::FlyBtn)
        .field("once", &PickUpHandler::once);
}

void PickUpHandler::onTriggerEnter(engine::Collider& other) {
    auto& who = other.gameObject();
    // Colliders without the tag leave once untouched, so the spot stays armed until the player
    // arrives.
    if (!who.compareTag("Player") || once) return;
    // Switching the robot off and on again resets whatever it was doing (flight, a blow).
    who.setActive(false);
    who.setActive(true);
    once = true;
    if (auto* f = finalSpot.get()) f->setActive(true);
    if (auto* h = heliBtn.get()) h->setActive(false);
    SpotMarker::hide(gameObject());
    if (auto* m = mapPoint.get()) m->setActive(false);
    OnPickingPosition.raise();
}
