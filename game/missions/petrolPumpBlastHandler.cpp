/*
 * Plays a petrol pump explosion as one routine: a man and a woman talk, walk off, and are caught
 * by the blast in slow motion. Clips and path followers are fetched once at the start and reused
 * across the waits. The closing swap is left to endCoupleScene(), after which the objective is
 * raised.
 */
#include "game/missions/petrolPumpBlastHandler.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void petrolPumpBlastHandler::describe(engine::Describe<petrolPumpBlastHandler>& d) {
    d.field("cutSceneCam", &petrolPumpBlastHandler::cutSceneCam)
        .field("man", &petrolPumpBlastHandler::man)
        .field("female", &petrolPumpBlastHandler::female)
        .field("inPainFemale", &petrolPumpBlastHandler::inPainFemale)
        .field("pickingSpot", &petrolPumpBlastHandler::pickingSpot)
        .field("explosionParticles", &petrolPumpBlastHandler::explosionParticles)
        .field("repairedCar", &petrolPumpBlastHandler::repairedCar)
        .field("damagedCar", &petrolPumpBlastHandler::damagedCar)
        .field("gestureTime", &petrolPumpBlastHandler::gestureTime)
        .field("thankTime", &petrolPumpBlastHandler::thankTime)
        .field("startMoveTime", &petrolPumpBlastHandler::startMoveTime)
        .field("blastTime", &petrolPumpBlastHandler::blastTime)
        .field("cutSceneEndTime", &petrolPumpBlastHandler::cutSceneEndTime);
}

void petrolPumpBlastHandler::start() {
    startRoutine(sequence());
}

engine::Routine petrolPumpBlastHandler::sequence() {
    auto* manClips = clipsOf(man);
    auto* femaleClips = clipsOf(female);
    auto* manPath = followerOf(man);
    auto* femalePath = followerOf(female);
    music(2, true);
    co_await engine::wait(gestureTime);
    play(manClips, "Talking2");
    co_await engine::wait(thankTime);
    // Turns her to the identity rotation in one step, whatever way she faced before, so the
    // thankful clip starts from a known direction.
    if (auto* f = female.get()) f->transform().setRotation(engine::Quat::identity());
    crossFade(femaleClips, "thankful");
    co_await engine::wait(startMoveTime);
    crossFade(manClips, "Walk");
    crossFade(femaleClips, "Walk");
    startPath(manPath);
    startPath(femalePath);
    co_await engine::wait(blastTime);
    setActive(explosionParticles, true);
    if (auto* s = SoundManager::instance) s->PlayBlastSound();
    // Only the woman's path is stopped; the man's follower gets no stop call here.
    stopPath(femalePath);
    // The time scale belongs to the whole engine, not to this scene, so it must be put back to 1
    // below or the mission would go on at 0.3 speed.
    engine::Time::setTimeScale(0.3f);
    crossFade(femaleClips, "GotShot");
    // Both cars change with no wait between them, so the wreck takes the whole car's place under
    // the explosion.
    setActive(damagedCar, true);
    setActive(repairedCar, false);
    co_await engine::wait(cutSceneEndTime);
    engine::Time::setTimeScale(1);
    // The 2 is the number music() was started with; it is handed on here in place of a music(2,
    // false) call.
    endCoupleScene(pickingSpot, cutSceneCam, 2, female, inPainFemale, man);
    ShowLevelObjective.raise();
}
