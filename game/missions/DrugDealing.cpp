/*
 * Plays the opening shot as one timed routine: start() begins the music, and sequence() ends it
 * after the wait.
 */
#include "game/missions/DrugDealing.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void DrugDealing::describe(engine::Describe<DrugDealing>& d) {
    d.field("cutSceneCam", &DrugDealing::cutSceneCam)
        .field("dummyCriminals", &DrugDealing::dummyCriminals)
        .field("realCriminals", &DrugDealing::realCriminals);
}

void DrugDealing::start() {
    music(1, true);
    startRoutine(sequence());
}

engine::Routine DrugDealing::sequence() {
    co_await engine::wait(kSceneLength);
    setActive(cutSceneCam, false);
    // No wait separates these steps, so both groups are swapped within one resumption.
    setActive(dummyCriminals, false);
    setActive(realCriminals, true);
    music(1, false);
    // Raised last, so listeners run after the swap.
    ShowLevelObjective.raise();
}
