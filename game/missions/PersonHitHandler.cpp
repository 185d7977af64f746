/*
 * Stages a street accident as one timed routine: the walker sets off, is stopped and made to
 * stumble, and is then exchanged for the injured person with a picking spot. The traffic car is
 * off from awake() until the routine's last step, so it stays out of the whole scene.
 */
#include "game/missions/PersonHitHandler.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void PersonHitHandler::describe(engine::Describe<PersonHitHandler>& d) {
    d.field("cutSceneCam", &PersonHitHandler::cutSceneCam)
        .field("walkingPerson", &PersonHitHandler::walkingPerson)
        .field("pickingSpot", &PersonHitHandler::pickingSpot)
        .field("wheelAnims", &PersonHitHandler::wheelAnims)
        .field("hitDelay", &PersonHitHandler::hitDelay)
        .field("walkingDelay", &PersonHitHandler::walkingDelay)
        .field("realInjuredPerson", &PersonHitHandler::realInjuredPerson)
        .field("trafficCar", &PersonHitHandler::trafficCar);
}

void PersonHitHandler::awake() {
    setActive(trafficCar, false);
}

void PersonHitHandler::start() {
    startRoutine(sequence());
}

engine::Routine PersonHitHandler::sequence() {
    // Follower and animator are looked up once before the waits; the animator stays null if
    // walkingPerson is empty.
    auto* walker = followerOf(walkingPerson);
    auto* g = walkingPerson.get();
    auto* animator = g ? g->getComponent<engine::Animator>() : nullptr;
    music(4, true);
    co_await engine::wait(walkingDelay);
    startPath(walker);
    // The waits add up: with the defaults the walk starts after 1 second, the hit comes at 3 and
    // the scene ends at 9.
    co_await engine::wait(hitDelay);
    stopPath(walker);
    if (auto* s = SoundManager::instance) s->PlayOuchSound();
    if (animator) animator->setBool("Stumble", true);
    for (auto& w : wheelAnims)
        if (auto* a = w.get()) a->stop();
    co_await engine::wait(6.0);
    setActive(cutSceneCam, false);
    setActive(pickingSpot, true);
    setActive(realInjuredPerson, true);
    setActive(walkingPerson, false);
    music(4, false);
    ShowLevelObjective.raise();
    setActive(trafficCar, true);
}
