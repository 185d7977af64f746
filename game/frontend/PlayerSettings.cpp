/*
 * Wraps the store so that values are clamped or snapped both when written and when read. Graphics
 * setters store first and then call apply, which reads everything back through the getters, so the
 * engine receives the corrected values. Look settings are passed on to LookSettings, and the
 * left-handed choice is only stored.
 */
#include "game/frontend/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/services/AdService.h"
#include "engine/store/Store.h"

namespace {
constexpr float kMinScale = 0.5f, kMaxScale = 1.0f;

// The finite check comes first because std::clamp would let NaN through; NaN and infinity both
// give the fallback.
float clampFinite(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
// Zero or less means no cap; 45 gives 30, 46 gives 60, and so does 144.
int snapCap(int fps) {
    if (fps <= 0) return 0;
    return fps <= 45 ? 30 : 60;
}
engine::Store& store() {
    return engine::Store::get();
}
}  // namespace

float PlayerSettings::renderScale() {
    return clampFinite(store().getFloat(renderScaleKey, 1.0f), kMinScale, kMaxScale, 1.0f);
}
bool PlayerSettings::shadows() {
    return store().getInt(shadowsKey, 1) != 0;
}
int PlayerSettings::frameCap() {
    return snapCap(store().getInt(frameCapKey, 0));
}
float PlayerSettings::lookSensitivity() {
    return LookSettings::sensitivity();
}
bool PlayerSettings::lookInvert() {
    return LookSettings::invert();
}
bool PlayerSettings::leftHanded() {
    return store().getInt(leftHandedKey, 0) != 0;
}
bool PlayerSettings::adConsent() {
    return store().getInt(consentKey, 0) != 0;
}

void PlayerSettings::setRenderScale(float v) {
    store().setFloat(renderScaleKey, clampFinite(v, kMinScale, kMaxScale, 1.0f));
    apply();
}
void PlayerSettings::setShadows(bool on) {
    store().setInt(shadowsKey, on ? 1 : 0);
    apply();
}
void PlayerSettings::setFrameCap(int fps) {
    store().setInt(frameCapKey, snapCap(fps));
    apply();
}
void PlayerSettings::setLookSensitivity(float v) {
    LookSettings::setSensitivity(v);
}
void PlayerSettings::setLookInvert(bool on) {
    LookSettings::setInvert(on);
}
void PlayerSettings::setLeftHanded(bool on) {
    store().setInt(leftHandedKey, on ? 1 : 0);
}

void PlayerSettings::setAdConsent(bool given) {
    // The answer is stored before the service restarts, so the store and the service agree from
    // then on.
    store().setInt(consentKey, given ? 1 : 0);
    engine::AdService::get().start(given);
}

void PlayerSettings::apply() {
    engine::RenderSystem::renderScale = renderScale();
    engine::RenderSystem::shadowsAllowed = shadows();
    engine::RenderSystem::frameRateCap = frameCap();
}
