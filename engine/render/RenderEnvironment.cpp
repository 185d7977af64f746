/*
 * Copies one component's values into the global render settings. preload() only hands the sky
 * material to the warm-up, if one is running, and leaves the settings alone; apply() does the
 * actual change. The settings are shared, so the last component to apply wins, and nothing here
 * puts the earlier values back.
 */
#include "engine/render/RenderEnvironment.h"

#include "engine/core/Describe.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWarmUp.h"

namespace engine {

void RenderEnvironment::preload() {
    auto* rs = RenderSystem::current();
    auto* warm = rs ? rs->warmUp() : nullptr;
    if (warm && !skybox.empty()) warm->addSky(Material::find(skybox));
}

// Fields changed after waking take effect only when this is called again. All the values are sent
// each time, so an empty `skybox` clears a sky set earlier.
void RenderEnvironment::apply() {
    RenderSettings::setSkybox(skybox.empty() ? nullptr : Material::find(skybox));
    RenderSettings::setAmbient(ambientSky, ambientEquator, ambientGround);
    // Any number other than 0 or 2 means linear, so a stray 7 still gives linear fog.
    auto mode = fogMode == 0   ? RenderSettings::FogMode::Off
                : fogMode == 2 ? RenderSettings::FogMode::Exponential
                               : RenderSettings::FogMode::Linear;
    RenderSettings::setFog(mode, fogColor, fogStart, fogEnd, fogDensity);
}

void RenderEnvironment::describe(Describe<RenderEnvironment>& d) {
    d.field("skybox", &RenderEnvironment::skybox)
        .field("ambientSky", &RenderEnvironment::ambientSky)
        .field("ambientEquator", &RenderEnvironment::ambientEquator)
        .field("ambientGround", &RenderEnvironment::ambientGround)
        .field("fogMode", &RenderEnvironment::fogMode)
        .field("fogColor", &RenderEnvironment::fogColor)
        .field("fogStart", &RenderEnvironment::fogStart)
        .field("fogEnd", &RenderEnvironment::fogEnd)
        .field("fogDensity", &RenderEnvironment::fogDensity);
    d.op("Apply", &RenderEnvironment::apply);
}

}  // namespace engine
