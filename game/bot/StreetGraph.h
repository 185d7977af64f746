#pragma once
// The streets of the city as a graph for finding a way on foot: every road is a straight line
// (roads run along x at the listed z values and along z at the listed x values), crossings are
// the nodes, and a way from A to B leaves A for its nearest road, follows roads crossing to
// crossing by the shortest way and leaves the road for B at the point nearest to it.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class StreetGraph {
  public:
    StreetGraph() = default;
    // A building's footprint on the ground and the height of its roof.
    struct Roof {
        float minX, minZ, maxX, maxZ, top;
    };

    explicit StreetGraph(std::vector<float> roads, std::vector<Roof> roofs = {})
        : roads_(std::move(roads)), roofs_(std::move(roofs)) {}

    // Reads "roads" from a city file (content/city/layout.json or landmarks.json), and the roofs
    // of its "buildings" where it lists them. On a fault returns false with `error` saying what
    // is wrong and leaves the graph empty.
    bool load(const std::string& file, std::string& error);

    // The height of the roof whose footprint, shrunk by `margin` metres, holds p's x and z.
    std::optional<float> roofUnder(engine::Vec3 p, float margin) const;

    bool empty() const { return roads_.empty(); }
    // The points to walk through from `from` to `to` (ending at `to`); with no roads, `to` alone.
    std::vector<engine::Vec3> route(engine::Vec3 from, engine::Vec3 to) const;
    // The nearest point on any road from which p can be walked to in a straight line past the
    // buildings (those p stands in or on aside); with none such, the nearest point on any road.
    engine::Vec3 nearestRoadPoint(engine::Vec3 p) const;
    // Whether the straight line from a to b on the ground passes no building, leaving aside
    // those a or b stand in or on.
    bool clear(engine::Vec3 a, engine::Vec3 b) const;

  private:
    const Roof* roofOf(engine::Vec3 p) const;  // the roof p stands on, if any
    static bool inside(const Roof& r, engine::Vec3 p);

    std::vector<float> roads_;
    std::vector<Roof> roofs_;
};
