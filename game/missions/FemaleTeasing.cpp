/*
 * Starts the same clip on both men, then runs a timed sequence: music on, a pause, the woman's
 * cry, camera and music off, and finally ShowLevelObjective.
 */
#include "game/missions/FemaleTeasing.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void FemaleTeasing::describe(engine::Describe<FemaleTeasing>& d) {
    d.field("cutSceneCam", &FemaleTeasing::cutSceneCam)
        .field("crim", &FemaleTeasing::crim)
        .field("crim2", &FemaleTeasing::crim2)
        .field("delay", &FemaleTeasing::delay);
}

void FemaleTeasing::start() {
    play(crim.get(), "love");
    play(crim2.get(), "love");
    startRoutine(sequence());
}

engine::Routine FemaleTeasing::sequence() {
    music(1, true);
    co_await engine::wait(0.3);
    // This adds to the short wait above: with the default delay of 3 the cry comes about 3.3
    // seconds after the music starts.
    co_await engine::wait(delay);
    if (auto* s = SoundManager::instance) s->PlayGirltDeathSound();
    setActive(cutSceneCam, false);
    music(1, false);
    ShowLevelObjective.raise();
}
