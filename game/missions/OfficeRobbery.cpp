/*
 * Runs a timed opening: start() launches the routine, which waits kSceneLength, swaps the dummy
 * criminals for the real ones and raises ShowLevelObjective last, so the objective is announced
 * with the real robbers already in place.
 */
#include "game/missions/OfficeRobbery.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void OfficeRobbery::describe(engine::Describe<OfficeRobbery>& d) {
    d.field("cutSceneCam", &OfficeRobbery::cutSceneCam)
        .field("dummyCriminals", &OfficeRobbery::dummyCriminals)
        .field("realCriminals", &OfficeRobbery::realCriminals);
}

void OfficeRobbery::start() {
    music(6, true);
    startRoutine(sequence());
}

engine::Routine OfficeRobbery::sequence() {
    co_await engine::wait(kSceneLength);
    setActive(cutSceneCam, false);
    setActive(realCriminals, true);
    setActive(dummyCriminals, false);
    music(6, false);
    ShowLevelObjective.raise();
}
