/*
 * Trigger events from colliders with a counting tag become a pause or resume of the waypoint
 * follower and its wheel animations together. Who is inside is not remembered here.
 */
#include "game/city/TrafficController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "kits/waypoint/WaypointFollower.h"

bool TrafficController::counts(const engine::Collider& other) {
    // The tag is read from the collider's own object, so a body part tagged differently from its
    // owner does not count.
    const std::string& tag = other.gameObject().tag();
    return tag == "Player" || tag == "Enemy" || tag == "Robot";
}

void TrafficController::onTriggerEnter(engine::Collider& other) {
    if (counts(other)) hold();
}

void TrafficController::onTriggerStay(engine::Collider& other) {
    if (counts(other)) hold();
}

void TrafficController::onTriggerExit(engine::Collider& other) {
    if (counts(other)) go();
}

void TrafficController::hold() {
    // Runs again on each stay event, so repeating it must not change the result.
    if (auto* f = car.get()) f->pause();
    for (auto& w : wheelAnims)
        if (auto* a = w.get()) a->stop();
}

void TrafficController::go() {
    if (auto* f = car.get()) f->resume();
    for (auto& w : wheelAnims)
        if (auto* a = w.get()) a->play();
}

void TrafficController::describe(engine::Describe<TrafficController>& d) {
    d.field("car", &TrafficController::car).field("wheelAnims", &TrafficController::wheelAnims);
}
