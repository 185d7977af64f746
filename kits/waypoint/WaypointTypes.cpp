/*
 * Registers the path and follower types under the names that content gives in its "type" fields.
 */
#include "kits/waypoint/WaypointTypes.h"

#include "engine/core/Describe.h"
#include "kits/waypoint/WaypointFollower.h"
#include "kits/waypoint/WaypointPath.h"

namespace kits {

void registerWaypointTypes() {
    engine::registerType<WaypointPath>("WaypointPath");
    engine::registerType<WaypointFollower>("WaypointFollower");
}

}  // namespace kits
