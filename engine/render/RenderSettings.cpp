/*
 * Holds the sky, ambient and fog values in one process-wide State that the static accessors read
 * and write without locking. RenderSystem::buildFrame copies them into each frame, so a change
 * shows from the next frame built.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

namespace engine {
namespace {

struct State {
    // RenderFrame keeps only a raw pointer to the sky, so this reference keeps the material alive
    // while a frame uses it.
    std::shared_ptr<Material> sky;
    Color ambientSky{0.55f, 0.62f, 0.72f, 1}, ambientEquator{0.45f, 0.45f, 0.42f, 1},
        ambientGround{0.28f, 0.26f, 0.24f, 1};
    RenderSettings::FogMode fogMode = RenderSettings::FogMode::Linear;
    Color fogColor{0.78f, 0.86f, 0.93f, 1};
    // The default linear ramp spans 40 to 220, with its midpoint at 130.
    float fogStart = 40, fogEnd = 220, fogDensity = 0.01f;
};

// Built on the first call, so other static initialisers can use it.
State& state() {
    static State s;
    return s;
}

}  // namespace

std::shared_ptr<Material> RenderSettings::skybox() {
    return state().sky;
}
void RenderSettings::setSkybox(std::shared_ptr<Material> sky) {
    state().sky = std::move(sky);
}
Color RenderSettings::ambientSkyColor() {
    return state().ambientSky;
}
Color RenderSettings::ambientEquatorColor() {
    return state().ambientEquator;
}
Color RenderSettings::ambientGroundColor() {
    return state().ambientGround;
}
void RenderSettings::setAmbient(Color sky, Color equator, Color ground) {
    state().ambientSky = sky;
    state().ambientEquator = equator;
    state().ambientGround = ground;
}
void RenderSettings::setAmbientSkyColor(Color c) {
    state().ambientSky = c;
}
void RenderSettings::setAmbientEquatorColor(Color c) {
    state().ambientEquator = c;
}
void RenderSettings::setAmbientGroundColor(Color c) {
    state().ambientGround = c;
}
RenderSettings::FogMode RenderSettings::fogMode() {
    return state().fogMode;
}
Color RenderSettings::fogColor() {
    return state().fogColor;
}
float RenderSettings::fogStart() {
    return state().fogStart;
}
float RenderSettings::fogEnd() {
    return state().fogEnd;
}
float RenderSettings::fogDensity() {
    return state().fogDensity;
}
// Replaces all five values; to change one, pass the others back from the getters.
void RenderSettings::setFog(FogMode mode, Color color, float start, float end, float density) {
    auto& s = state();
    s.fogMode = mode;
    s.fogColor = color;
    s.fogStart = start;
    s.fogEnd = end;
    s.fogDensity = density;
}
// Also releases the sky, leaving skybox() null.
void RenderSettings::reset() {
    state() = State{};
}

}  // namespace engine
