/*
 * Reads and writes the look settings in the store, limiting sensitivity in both directions so an
 * out-of-range value is neither saved nor returned.
 */
#include "game/state/LookSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/store/Store.h"

namespace {
float clamped(float v) {
    // Tested first because NaN compares false with both limits and would pass through std::clamp
    // unchanged; infinities also become 1.0.
    return std::isfinite(v) ? std::clamp(v, LookSettings::kMinSensitivity, LookSettings::kMaxSensitivity)
                            : 1.0f;
}
}  // namespace

float LookSettings::sensitivity() {
    return clamped(engine::Store::get().getFloat(sensitivityKey, 1.0f));
}
bool LookSettings::invert() {
    return engine::Store::get().getInt(invertKey, 0) != 0;
}
void LookSettings::setSensitivity(float v) {
    engine::Store::get().setFloat(sensitivityKey, clamped(v));
}
void LookSettings::setInvert(bool on) {
    engine::Store::get().setInt(invertKey, on ? 1 : 0);
}
