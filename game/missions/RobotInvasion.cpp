/*
 * Plays the invasion as one routine started by start(): the second robot group appears, two robots
 * begin to walk along their paths, and the scene then gives way to the first point.
 * ShowLevelObjective is raised at the very end, when the cut scene and its camera are already off.
 */
#include "game/missions/RobotInvasion.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
#include "kits/waypoint/WaypointFollower.h"
using namespace MissionSteps;

void RobotInvasion::describe(engine::Describe<RobotInvasion>& d) {
    d.field("cutSceneCam", &RobotInvasion::cutSceneCam)
        .field("cutScene", &RobotInvasion::cutScene)
        .field("firstPoint", &RobotInvasion::firstPoint)
        .field("robotGroup2", &RobotInvasion::robotGroup2)
        .field("robot1", &RobotInvasion::robot1)
        .field("robot2", &RobotInvasion::robot2)
        .field("robotSpline1", &RobotInvasion::robotSpline1)
        .field("robotSpline2", &RobotInvasion::robotSpline2)
        .field("group2ActiveTime", &RobotInvasion::group2ActiveTime)
        .field("activeWalk", &RobotInvasion::activeWalk)
        .field("cutSceneEndTime", &RobotInvasion::cutSceneEndTime);
}

void RobotInvasion::start() {
    startRoutine(sequence());
}

engine::Routine RobotInvasion::sequence() {
    music(2, true);
    co_await engine::wait(group2ActiveTime);
    setActive(robotGroup2, true);
    co_await engine::wait(activeWalk);
    // Clips and paths start with no wait between them, so the robots do not slide along in their
    // old pose or walk on the spot.
    crossFade(robot1.get(), "walkAndLook");
    crossFade(robot2.get(), "walk");
    startPath(robotSpline1.get());
    startPath(robotSpline2.get());
    co_await engine::wait(cutSceneEndTime);
    setActive(cutScene, false);
    setActive(firstPoint, true);
    setActive(cutSceneCam, false);
    music(2, false);
    ShowLevelObjective.raise();
}
