#include "app/ScriptActions.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/ScriptPlayer.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/store/Store.h"

namespace {

bool asNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// The stored value as text, whatever its type.
std::string storedText(engine::Store& store, const std::string& key) {
    const std::string none = "\x01";
    std::string s = store.getString(key, none);
    if (s != none) return s;
    int i = store.getInt(key, INT_MIN);
    if (i != INT_MIN) return std::to_string(i);
    float f = store.getFloat(key, NAN);
    if (!std::isnan(f)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", f);
        return buf;
    }
    return s;
}

}  // namespace

void registerAppScriptActions() {
    engine::ScriptPlayer::addAction("expect-key", 2, [](const engine::ScriptStep& s) -> std::string {
        auto& store = engine::Store::get();
        const std::string& key = s.args[0];
        std::string want = s.rest.substr(s.rest.find(key) + key.size());
        want.erase(0, want.find_first_not_of(" \t"));
        if (!store.hasKey(key)) return "expected " + want + ", found no value";
        std::string found = storedText(store, key);
        double a, b;
        if (asNumber(want, a) && asNumber(found, b) ? std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a))
                                                     : want == found)
            return {};
        return "expected " + want + ", found " + found;
    });
    engine::ScriptPlayer::addAction("expect-event", 1, [](const engine::ScriptStep& s) -> std::string {
        auto* desktop = dynamic_cast<engine::DesktopAnalytics*>(&engine::AnalyticsService::get());
        if (!desktop) return "no analytics record in this build";
        for (auto& e : desktop->events())
            if (e.find(s.rest) != std::string::npos) return {};
        return "expected an analytics event containing \"" + s.rest + "\", found none";
    });
}
