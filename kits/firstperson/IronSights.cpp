/*
 * Each frame moves the stored currentFov part of the way toward targetFov() and writes it to the
 * camera, so any other value set on that camera is overwritten. Without a camera the easing still
 * runs.
 */
#include "kits/firstperson/IronSights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace kits {

void IronSights::describe(engine::Describe<IronSights>& d) {
    d.field("camera", &IronSights::camera)
        .field("zoomMode", &IronSights::zoomMode)
        .field("zoomed", &IronSights::zoomed)
        .field("reloading", &IronSights::reloading)
        .field("defaultFov", &IronSights::defaultFov)
        .field("zoomFov", &IronSights::zoomFov)
        .field("zoomSpeed", &IronSights::zoomSpeed)
        .field("currentFov", &IronSights::currentFov);
}

void IronSights::awake() {
    if (!camera) camera = getComponent<engine::Camera>();
    currentFov = defaultFov;
    if (auto* c = camera.get()) c->fieldOfView = currentFov;
}

void IronSights::update() {
    // Real time: the sights come up at the same pace in bullet time.
    float dt = engine::Time::unscaledDeltaTime();
    float target = targetFov();
    // The exponential makes the pace independent of the frame rate: at zoomSpeed 12 and a 0.02 s
    // frame t is about 0.21, so 65 easing toward 40 becomes about 59.7.
    float t = 1 - std::exp(-zoomSpeed * dt);
    currentFov += (target - currentFov) * t;
    if (std::fabs(target - currentFov) < 0.01f) currentFov = target;
    if (auto* c = camera.get()) c->fieldOfView = currentFov;
}

}  // namespace kits
