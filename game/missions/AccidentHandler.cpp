/*
 * Plays the crash as one timed routine, started whenever the object is enabled. The slow car sets
 * off after timeDelay and the hit follows timeOfHit later; then the moving cars and the camera
 * give way to the wreck and the victim. ShowLevelObjective is raised last, when the scene is ready
 * for play.
 */
#include "game/missions/AccidentHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void AccidentHandler::describe(engine::Describe<AccidentHandler>& d) {
    d.field("cutSceneCam", &AccidentHandler::cutSceneCam)
        .field("fastCar", &AccidentHandler::fastCar)
        .field("slowCar", &AccidentHandler::slowCar)
        .field("hitParticle", &AccidentHandler::hitParticle)
        .field("dyingPerson", &AccidentHandler::dyingPerson)
        .field("damagedCar", &AccidentHandler::damagedCar)
        .field("dummySpot", &AccidentHandler::dummySpot)
        .field("timeDelay", &AccidentHandler::timeDelay)
        .field("timeOfHit", &AccidentHandler::timeOfHit);
}

void AccidentHandler::onEnable() {
    startRoutine(sequence());
}

engine::Routine AccidentHandler::sequence() {
    music(1, true);
    if (auto* s = SoundManager::instance) s->SetCarEngineSound(true);
    co_await engine::wait(timeDelay);
    startPath(followerOf(slowCar));
    // A hit sooner than the crash sound's lead comes at once.
    co_await engine::wait(timeOfHit > 0.5f ? timeOfHit - 0.5f : 0.0f);
    if (auto* s = SoundManager::instance) {
        s->SetCarEngineSound(false);
        s->PlayCarCrashSound();
    }
    co_await engine::wait(0.5);
    setActive(hitParticle, true);
    co_await engine::wait(1.0);
    setActive(cutSceneCam, false);
    setActive(damagedCar, true);
    setActive(fastCar, false);
    setActive(slowCar, false);
    setActive(dyingPerson, true);
    setActive(hitParticle, false);
    setActive(dummySpot, true);
    music(1, false);
    ShowLevelObjective.raise();
}
