#include "game/bot/StreetGraph.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <queue>

namespace {

float flatDistance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

bool StreetGraph::load(const std::string& file, std::string& error) {
    roads_.clear();
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("roads") || !j["roads"].is_array()) {
        error = file + ": no \"roads\" list of numbers";
        return false;
    }
    std::vector<float> roads;
    for (auto& r : j["roads"]) {
        if (!r.is_number() || !std::isfinite(r.get<double>())) {
            error = file + ": \"roads\" holds something that is not a number";
            return false;
        }
        roads.push_back(r.get<float>());
    }
    roads_ = std::move(roads);
    return true;
}

engine::Vec3 StreetGraph::nearestRoadPoint(engine::Vec3 p) const {
    engine::Vec3 best = p;
    float gap = std::numeric_limits<float>::max();
    for (float r : roads_) {
        if (std::fabs(p.x - r) < gap) gap = std::fabs(p.x - r), best = {r, p.y, p.z};
        if (std::fabs(p.z - r) < gap) gap = std::fabs(p.z - r), best = {p.x, p.y, r};
    }
    return best;
}

std::vector<engine::Vec3> StreetGraph::route(engine::Vec3 from, engine::Vec3 to) const {
    if (roads_.empty()) return {to};
    // Nodes: every crossing, and the two points where the way joins and leaves the roads.
    std::vector<engine::Vec3> nodes;
    for (float x : roads_)
        for (float z : roads_) nodes.push_back({x, 0, z});
    const size_t start = nodes.size(), goal = start + 1;
    nodes.push_back(nearestRoadPoint(from));
    nodes.push_back(nearestRoadPoint(to));
    auto onSameRoad = [&](const engine::Vec3& a, const engine::Vec3& b) {
        for (float r : roads_) {
            if (std::fabs(a.x - r) < 0.01f && std::fabs(b.x - r) < 0.01f) return true;
            if (std::fabs(a.z - r) < 0.01f && std::fabs(b.z - r) < 0.01f) return true;
        }
        return false;
    };
    // Few nodes (a 5 x 5 grid and two more): every pair on one road is an edge; the shortest way
    // never takes a longer edge where shorter ones along the same road would do.
    const size_t n = nodes.size();
    std::vector<float> best(n, std::numeric_limits<float>::max());
    std::vector<size_t> prev(n, n);
    using Item = std::pair<float, size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        if (d > best[i]) continue;
        if (i == goal) break;
        for (size_t k = 0; k < n; ++k) {
            if (k == i || !onSameRoad(nodes[i], nodes[k])) continue;
            float nd = d + flatDistance(nodes[i], nodes[k]);
            if (nd + 1e-4f < best[k]) {
                best[k] = nd;
                prev[k] = i;
                open.push({nd, k});
            }
        }
    }
    std::vector<engine::Vec3> way;
    if (prev[goal] == n && goal != start && flatDistance(nodes[start], nodes[goal]) > 0.01f) return {to};
    for (size_t i = goal; i != n; i = prev[i]) {
        way.insert(way.begin(), nodes[i]);
        if (i == start) break;
    }
    // Straight on when the goal is nearer than the road (a spot beside the walker).
    if (flatDistance(from, to) < flatDistance(from, nodes[start])) return {to};
    way.push_back(to);
    return way;
}
