#include "game/missions/CarTheft.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void CarTheft::describe(engine::Describe<CarTheft>& d) {
    d.field("cutSceneCam", &CarTheft::cutSceneCam)
        .field("dummyCriminals", &CarTheft::dummyCriminals)
        .field("realCriminals", &CarTheft::realCriminals)
        .field("delayTime", &CarTheft::delayTime);
}

void CarTheft::onEnable() {
    music(4, true);
    startRoutine(sequence());
}

engine::Routine CarTheft::sequence() {
    setActive(realCriminals, false);
    setActive(dummyCriminals, true);
    setActive(cutSceneCam, true);
    co_await engine::wait(delayTime);
    setActive(cutSceneCam, false);
    setActive(dummyCriminals, false);
    music(4, false);
    setActive(realCriminals, true);
    // Raised last, so listeners run with the cut-scene camera off and the real criminals already
    // switched on.
    ShowLevelObjective.raise();
}
