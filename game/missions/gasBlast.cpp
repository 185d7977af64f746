/*
 * Lets the opening shot run for kSceneLength, then replaces the man with his hurt double, opens
 * the picking spot and turns the camera off. The changes follow one another without a wait, and
 * the objective is raised last.
 */
#include "game/missions/gasBlast.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void gasBlast::describe(engine::Describe<gasBlast>& d) {
    d.field("cutSceneCam", &gasBlast::cutSceneCam)
        .field("man", &gasBlast::man)
        .field("man_inPain", &gasBlast::man_inPain)
        .field("pickingSpot", &gasBlast::pickingSpot);
}

void gasBlast::start() {
    startRoutine(sequence());
}

engine::Routine gasBlast::sequence() {
    music(2, true);
    co_await engine::wait(kSceneLength);
    setActive(man, false);
    setActive(man_inPain, true);
    setActive(pickingSpot, true);
    setActive(cutSceneCam, false);
    music(2, false);
    ShowLevelObjective.raise();
}
