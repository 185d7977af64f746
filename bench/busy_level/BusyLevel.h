#pragma once
// The engine-neutral busy level: a robot circling a square, N enemies chasing it through 200
// buildings, trigger zones on its path and projectiles fired into the crowd (the layout file
// gives the level). Every frame is one 20 ms physics step run through the engine's own frame
// loop, made of the parts a level uses: colliders and triggers, ground rays, the kinematic
// character sweep, rigid bodies, contact events and destruction.

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Math.h"

namespace bench {

struct BusyLevelResult {
    std::vector<double> frameSeconds, logicSeconds, physicsSeconds, eventSeconds;  // measured steps
    double buildSeconds = 0;
    long zoneEnter = 0, zoneExit = 0, attackEnter = 0, attackExit = 0;
    long shotHits = 0, shotsThatHit = 0, shotsSpawned = 0, shotsFreed = 0;
    std::vector<engine::Vec3> finalPositions;  // the robot, then the enemies in spawn order
};

// Runs the whole level; throws std::runtime_error when the layout is not a busy level.
BusyLevelResult runBusyLevel(const nlohmann::json& layout);

}  // namespace bench
