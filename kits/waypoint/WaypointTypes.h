#pragma once

namespace kits {

// WaypointPath and WaypointFollower.
void registerWaypointTypes();

}  // namespace kits
