/*
 * Turns operation calls into labelled log lines and polls the watched axes on update. Operations
 * go through write, which adds the label; update logs directly and remembers the last tenth logged
 * for each axis index.
 */
#include "engine/ui/BindingLogger.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {
std::string twoDecimals(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
}  // namespace

void BindingLogger::describe(Describe<BindingLogger>& d) {
    d.field("label", &BindingLogger::label).field("watchAxes", &BindingLogger::watchAxes);
    d.op("call", &BindingLogger::call)
        .op("logBool", &BindingLogger::logBool)
        .op("logInt", &BindingLogger::logInt);
    d.op("logFloat", &BindingLogger::logFloat).op("logString", &BindingLogger::logString);
    d.op("logObject", &BindingLogger::logObject);
}

void BindingLogger::write(const char* op, const std::string& value) {
    log(label + ": " + op + (value.empty() ? "" : " " + value));
}

void BindingLogger::logFloat(float v) {
    write("logFloat", twoDecimals(v));
}

void BindingLogger::logObject(GameObject* o) {
    write("logObject", o ? o->path() : "null");
}

void BindingLogger::update() {
    // Follows edits to watchAxes between updates. A new slot starts at 0, so a resting axis stays
    // silent and a deflected one logs at once.
    lastTenths_.resize(watchAxes.size(), 0);
    for (size_t i = 0; i < watchAxes.size(); ++i) {
        float v = Input::getAxisRaw(watchAxes[i]);
        // Whole tenths compare exactly: 0.26 becomes 3 and logs 0.3, then 0.34 is still 3 and is
        // skipped.
        int tenths = static_cast<int>(std::lround(v * 10));
        if (tenths == lastTenths_[i]) continue;
        lastTenths_[i] = tenths;
        char tenth[16];
        std::snprintf(tenth, sizeof tenth, "%.1f", tenths / 10.0);
        log(label + ": axis " + watchAxes[i] + " " + tenth);
    }
}

}  // namespace engine
