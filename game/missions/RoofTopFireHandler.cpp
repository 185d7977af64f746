/*
 * Holds the opening shot for delay seconds, then switches its camera off and the picking point on.
 * The objective is raised after both, so whoever listens can count on the point being active.
 */
#include "game/missions/RoofTopFireHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
using namespace MissionSteps;

void RoofTopFireHandler::describe(engine::Describe<RoofTopFireHandler>& d) {
    d.field("cutSceneCam", &RoofTopFireHandler::cutSceneCam)
        .field("pickingPoint", &RoofTopFireHandler::pickingPoint)
        .field("delay", &RoofTopFireHandler::delay);
}

void RoofTopFireHandler::start() {
    startRoutine(sequence());
}

engine::Routine RoofTopFireHandler::sequence() {
    music(3, true);
    co_await engine::wait(delay);
    setActive(cutSceneCam, false);
    setActive(pickingPoint, true);
    music(3, false);
    ShowLevelObjective.raise();
}
