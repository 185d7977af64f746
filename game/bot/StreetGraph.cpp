/*
 * Loads road lines and building footprints from JSON and turns them into walking routes. route()
 * joins both ends to the roads through nearestRoadPoint, then runs a shortest-path search over the
 * crossings. clear() tests a straight line against the footprints, both for joining a road and for
 * walking directly to the goal. The same list of numbers serves as x values and z values, so n
 * roads listed give n times n crossings.
 */
#include "game/bot/StreetGraph.h"

#include <algorithm>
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

// Clears the graph first, reads into local lists and moves them in only at the end, so a fault
// halfway through never leaves a partly filled graph.
bool StreetGraph::load(const std::string& file, std::string& error) {
    roads_.clear();
    roofs_.clear();
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    // With the last argument false, bad JSON gives a discarded value instead of throwing, and the
    // check below turns it into an ordinary error.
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
    std::vector<Roof> roofs;
    if (j.contains("buildings")) {
        auto number = [](const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
        auto pair = [&](const nlohmann::json& v) {
            return v.is_array() && v.size() == 2 && number(v[0]) && number(v[1]);
        };
        for (auto& b : j["buildings"]) {
            // value() throws on anything but an object, so that is tested first. A missing key
            // yields null, which the number tests then reject.
            if (!b.is_object() || !pair(b.value("min", nlohmann::json())) ||
                !pair(b.value("max", nlohmann::json())) || !number(b.value("top", nlohmann::json()))) {
                error = file + ": a building without numbers for \"min\", \"max\" and \"top\"";
                return false;
            }
            roofs.push_back({b["min"][0].get<float>(), b["min"][1].get<float>(), b["max"][0].get<float>(),
                             b["max"][1].get<float>(), b["top"].get<float>()});
        }
    }
    roads_ = std::move(roads);
    roofs_ = std::move(roofs);
    return true;
}

// Looks at x and z only, not at p's height. A footprint from 0 to 10 with a margin of 1.5 matches
// from 1.5 to 8.5; one narrower than twice the margin never matches.
std::optional<float> StreetGraph::roofUnder(engine::Vec3 p, float margin) const {
    for (auto& r : roofs_)
        if (p.x >= r.minX + margin && p.x <= r.maxX - margin && p.z >= r.minZ + margin &&
            p.z <= r.maxZ - margin)
            return r.top;
    return std::nullopt;
}

bool StreetGraph::inside(const Roof& r, engine::Vec3 p) {
    return p.x >= r.minX && p.x <= r.maxX && p.z >= r.minZ && p.z <= r.maxZ;
}

bool StreetGraph::clear(engine::Vec3 a, engine::Vec3 b) const {
    for (auto& r : roofs_) {
        // A footprint holding either end is left out, otherwise a walker on a roof would find
        // every line away from it blocked.
        if (inside(r, a) || inside(r, b)) continue;
        // The part of the line inside the footprint's x and z slabs; empty means it passes by.
        float t0 = 0, t1 = 1;
        // Narrows t0..t1, the blocked share of the line, one axis at a time. From (0, 0) to (10,
        // 0) past a building with x 4..6 and z -1..1, x leaves 0.4..0.6 and z keeps it, so the
        // line is blocked; with z 2..4 it passes. Touching an edge counts as blocked.
        auto slab = [&](float from, float step, float lo, float hi) {
            if (std::fabs(step) < 1e-6f) return from >= lo && from <= hi;
            float u = (lo - from) / step, w = (hi - from) / step;
            if (u > w) std::swap(u, w);
            t0 = std::max(t0, u);
            t1 = std::min(t1, w);
            return t0 <= t1;
        };
        if (slab(a.x, b.x - a.x, r.minX, r.maxX) && slab(a.z, b.z - a.z, r.minZ, r.maxZ)) return false;
    }
    return true;
}

// Each road value offers two candidates. For p at x 7, z 4 and a road value of 10 they are (10,
// 4), 3 m off, and (7, 10), 6 m off.
engine::Vec3 StreetGraph::nearestRoadPoint(engine::Vec3 p) const {
    engine::Vec3 best = p, open = p;
    float gap = std::numeric_limits<float>::max(), openGap = gap;
    for (float r : roads_)
        for (engine::Vec3 q : {engine::Vec3{r, p.y, p.z}, engine::Vec3{p.x, p.y, r}}) {
            float d = flatDistance(p, q);
            if (d < gap) gap = d, best = q;
            if (d < openGap && clear(q, p)) openGap = d, open = q;
        }
    return openGap < std::numeric_limits<float>::max() ? open : best;
}

// The height test tells a walker on top from one at street level inside the same footprint. The
// pointer goes into roofs_, so it is good only until the next load.
const StreetGraph::Roof* StreetGraph::roofOf(engine::Vec3 p) const {
    for (auto& r : roofs_)
        if (inside(r, p) && std::fabs(p.y - r.top) < 1.5f) return &r;
    return nullptr;
}

// The result starts at the road, not at `from`. With roads 0 and 50 and no buildings, going from
// (2, 20) to (40, 48) gives (0, 20), (0, 50), (40, 50), (40, 48).
std::vector<engine::Vec3> StreetGraph::route(engine::Vec3 from, engine::Vec3 to) const {
    if (roads_.empty()) return {to};
    // Across one roof there is nothing in the way.
    if (auto* roof = roofOf(from); roof && roof == roofOf(to)) return {to};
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
    // The value n, one past the last node, marks a node not reached yet.
    std::vector<size_t> prev(n, n);
    using Item = std::pair<float, size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        // Improved nodes are pushed again rather than updated in the queue, so older, longer
        // entries turn up later and are dropped here.
        if (d > best[i]) continue;
        if (i == goal) break;
        for (size_t k = 0; k < n; ++k) {
            if (k == i || !onSameRoad(nodes[i], nodes[k])) continue;
            float nd = d + flatDistance(nodes[i], nodes[k]);
            // The small margin keeps rounding from counting an equally long way as an improvement.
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
    if (flatDistance(from, to) < flatDistance(from, nodes[start]) && clear(from, to)) return {to};
    way.push_back(to);
    return way;
}
