// busy_level --layout FILE [--positions FILE] [--frames FILE]
//
// Runs the busy level of the layout file and prints one JSON line: frame times over the
// measured steps, their split into logic, physics and event delivery, the build time, peak
// resident memory and the event counters. --positions also writes the final positions of the
// robot and the enemies, one "x y z" line each, to compare runs; --frames writes each measured
// step's "step frame logic physics events" times in milliseconds, to find the slow ones.

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/busy_level/BusyLevel.h"

namespace {

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    auto i = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(i, 1, sorted.size()) - 1];
}

int usage(const std::string& why) {
    std::cerr << "busy_level: " << why
              << "\nusage: busy_level --layout FILE [--positions FILE] [--frames FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string layoutPath, positionsPath, framesPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string* value = a == "--layout"      ? &layoutPath
                             : a == "--positions" ? &positionsPath
                             : a == "--frames"    ? &framesPath
                                                  : nullptr;
        if (value && i + 1 < argc)
            *value = argv[++i];
        else
            return usage("unknown option or missing value: " + a);
    }
    if (layoutPath.empty()) return usage("--layout is required");

    nlohmann::json layout;
    std::ifstream in(layoutPath);
    if (!in) return usage("cannot read " + layoutPath);
    layout = nlohmann::json::parse(in, nullptr, false);
    if (layout.is_discarded()) {
        std::cerr << "busy_level: " << layoutPath << " is not JSON\n";
        return 1;
    }

    bench::BusyLevelResult r;
    try {
        r = bench::runBusyLevel(layout);
    } catch (const std::exception& e) {
        std::cerr << "busy_level: bad layout " << layoutPath << ": " << e.what() << "\n";
        return 1;
    }

    if (!positionsPath.empty()) {
        std::ofstream out(positionsPath);
        for (const auto& p : r.finalPositions) {
            char line[96];
            std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", p.x, p.y, p.z);
            out << line;
        }
    }

    if (!framesPath.empty()) {
        std::ofstream out(framesPath);
        for (size_t i = 0; i < r.frameSeconds.size(); ++i) {
            char line[128];
            std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f %.4f\n", i + 50, r.frameSeconds[i] * 1e3,
                          r.logicSeconds[i] * 1e3, r.physicsSeconds[i] * 1e3, r.eventSeconds[i] * 1e3);
            out << line;
        }
    }

    std::vector<double> sorted = r.frameSeconds;
    std::sort(sorted.begin(), sorted.end());
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    nlohmann::ordered_json out;
    out["frame_mean_ms"] = mean(r.frameSeconds) * 1e3;
    out["frame_p50_ms"] = percentile(sorted, 0.5) * 1e3;
    out["frame_p99_ms"] = percentile(sorted, 0.99) * 1e3;
    out["frame_max_ms"] = sorted.empty() ? 0 : sorted.back() * 1e3;
    out["logic_ms"] = mean(r.logicSeconds) * 1e3;
    out["physics_ms"] = mean(r.physicsSeconds) * 1e3;
    out["events_ms"] = mean(r.eventSeconds) * 1e3;
    out["build_ms"] = r.buildSeconds * 1e3;
    out["peak_rss_mb"] = static_cast<double>(ru.ru_maxrss) / 1024.0;  // Linux reports KiB
    out["zone_enter"] = r.zoneEnter;
    out["zone_exit"] = r.zoneExit;
    out["attack_enter"] = r.attackEnter;
    out["attack_exit"] = r.attackExit;
    out["shot_hits"] = r.shotHits;
    out["shots_that_hit"] = r.shotsThatHit;
    out["shots_spawned"] = r.shotsSpawned;
    out["shots_freed"] = r.shotsFreed;
    std::cout << out.dump() << std::endl;
    return 0;
}
