/*
 * Keeps a light registered with the render system between onEnable and onDisable, and tells a
 * warm-up in progress how large a shadow map the sun will need.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWarmUp.h"

namespace engine {

void Light::preload() {
    auto* rs = RenderSystem::current();
    auto* warm = rs ? rs->warmUp() : nullptr;
    // Sizes outside 256 to 4096 are clamped for the warm-up, so 8192 asks for 4096; the field
    // itself keeps its value.
    if (warm && kind == kDirectional && shadows)
        warm->setShadowResolution(std::clamp(shadowResolution, 256, 4096));
}

void Light::onEnable() {
    RenderSystem::add(this);
}

void Light::onDisable() {
    RenderSystem::remove(this);
}

void Light::describe(Describe<Light>& d) {
    d.field("kind", &Light::kind)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowDistance", &Light::shadowDistance)
        .field("shadowResolution", &Light::shadowResolution);
}

}  // namespace engine
