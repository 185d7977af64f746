/*
 * Plays the explosion as one timed routine run from start(). Particles and the blast sound come
 * after gestureTime, the driver vanishes a second later and the aftermath appears a second after
 * that. Once cutSceneEndTime has passed, the camera gives way to the picking spot and
 * ShowLevelObjective is raised; with the default times that is about four seconds in.
 */
#include "game/missions/BusBlast.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void BusBlast::describe(engine::Describe<BusBlast>& d) {
    d.field("cutSceneCam", &BusBlast::cutSceneCam)
        .field("explosionParticles", &BusBlast::explosionParticles)
        .field("afterexplosion", &BusBlast::afterexplosion)
        .field("driver", &BusBlast::driver)
        .field("pickingSpot", &BusBlast::pickingSpot)
        .field("gestureTime", &BusBlast::gestureTime)
        .field("cutSceneEndTime", &BusBlast::cutSceneEndTime);
}

void BusBlast::start() {
    startRoutine(sequence());
}

engine::Routine BusBlast::sequence() {
    music(2, true);
    co_await engine::wait(gestureTime);
    setActive(explosionParticles, true);
    if (auto* s = SoundManager::instance) s->PlayBlastSound();
    co_await engine::wait(1.0);
    if (auto* s = SoundManager::instance) s->PlayCarCrashSound();
    setActive(driver, false);
    co_await engine::wait(1.0);
    setActive(afterexplosion, true);
    co_await engine::wait(cutSceneEndTime);
    // Play must begin at normal speed, whatever the time scale was during the scene.
    engine::Time::setTimeScale(1);
    setActive(pickingSpot, true);
    setActive(cutSceneCam, false);
    music(2, false);
    ShowLevelObjective.raise();
}
