/*
 * Keeps yaw and pitch as its own running angles, rebuilds the rotation from them each frame with
 * no roll, then moves along the new axes.
 */
#include "game/city/FreeCamera.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

void FreeCamera::start() {
    // Picks up the placed rotation, so the first update does not snap the view.
    engine::Vec3 e = transform().rotation().eulerAngles();
    pitch_ = e.x;
    yaw_ = e.y;
}

void FreeCamera::update() {
    using engine::Input;
    // Unscaled time keeps the camera moving when game time is slowed or paused.
    float dt = engine::Time::unscaledDeltaTime();
    yaw_ += Input::getAxis("Mouse X") * lookSpeed * 0.1f;
    // Stopping at 85 degrees keeps the view from tipping over the vertical.
    pitch_ = std::clamp(pitch_ - Input::getAxis("Mouse Y") * lookSpeed * 0.1f, -85.0f, 85.0f);
    transform().setRotation(engine::Quat::euler({pitch_, yaw_, 0}));
    engine::Vec3 move = transform().forward() * Input::getAxis("Vertical") +
                        transform().right() * Input::getAxis("Horizontal");
    if (Input::getKey("E")) move = move + engine::Vec3::up();
    if (Input::getKey("Q")) move = move - engine::Vec3::up();
    transform().setPosition(transform().position() + move * (speed * dt));
}

void FreeCamera::describe(engine::Describe<FreeCamera>& d) {
    d.field("speed", &FreeCamera::speed).field("lookSpeed", &FreeCamera::lookSpeed);
}
