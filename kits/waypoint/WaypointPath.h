#pragma once
// An ordered list of points for followers to move along, written in content in the path
// object's local space (so a path moves with its object). Open paths run from the first point
// to the last; looped ones go on from the last point back to the first.
//
//   { "type": "WaypointPath", "loop": true, "points": [[0,0,0], [10,0,0], [10,0,10]] }

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

namespace kits {

class WaypointPath : public engine::Behaviour {
  public:
    std::vector<engine::Vec3> points;
    bool loop = false;

    size_t count() const { return points.size(); }
    bool usable() const { return points.size() >= 2; }  // one point or none gives no way to go
    engine::Vec3 worldPoint(size_t i) const;
    // Number of legs: n - 1 open, n looped.
    size_t legCount() const;
    float length() const;

    static void describe(engine::Describe<WaypointPath>& d);
};

}  // namespace kits
