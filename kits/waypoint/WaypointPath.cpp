/*
 * Turns the stored local points into world points, leg counts and a total length for followers.
 */
#include "kits/waypoint/WaypointPath.h"

#include "engine/core/Describe.h"
#include "engine/core/Transform.h"

namespace kits {

// The index wraps, so on a loop of 4 the end of leg 3 is point 0; with no points the modulo would
// divide by zero.
engine::Vec3 WaypointPath::worldPoint(size_t i) const {
    return transform().localToWorld().transformPoint(points[i % points.size()]);
}

size_t WaypointPath::legCount() const {
    if (!usable()) return 0;
    return loop ? points.size() : points.size() - 1;
}

float WaypointPath::length() const {
    float total = 0;
    for (size_t i = 0; i < legCount(); ++i) total += engine::distance(worldPoint(i), worldPoint(i + 1));
    return total;
}

void WaypointPath::describe(engine::Describe<WaypointPath>& d) {
    d.field("points", &WaypointPath::points).field("loop", &WaypointPath::loop);
}

}  // namespace kits
