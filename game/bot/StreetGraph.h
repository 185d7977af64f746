#pragma once
// The streets of the city as a graph for finding a way on foot: every road is a straight line
// (roads run along x at the listed z values and along z at the listed x values), crossings are
// the nodes, and a way from A to B leaves A for its nearest road, follows roads crossing to
// crossing by the shortest way and leaves the road for B at the point nearest to it.

#include <string>
#include <vector>

#include "engine/core/Math.h"

class StreetGraph {
  public:
    StreetGraph() = default;
    explicit StreetGraph(std::vector<float> roads) : roads_(std::move(roads)) {}

    // Reads "roads" from a city file (content/city/layout.json or landmarks.json). On a fault
    // returns false with `error` saying what is wrong and leaves the graph empty.
    bool load(const std::string& file, std::string& error);

    bool empty() const { return roads_.empty(); }
    // The points to walk through from `from` to `to` (ending at `to`); with no roads, `to` alone.
    std::vector<engine::Vec3> route(engine::Vec3 from, engine::Vec3 to) const;
    // The nearest point on any road.
    engine::Vec3 nearestRoadPoint(engine::Vec3 p) const;

  private:
    std::vector<float> roads_;
};
