/*
 * Every late update places the object from the main camera's position and heading; the camera's
 * pitch is flattened out, so looking down does not swing the offset.
 */
#include "game/city/FollowCamera.h"

#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void FollowCamera::lateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vec3 f = cam->transform().forward();
    engine::Vec3 flat{f.x, 0, f.z};
    float l = flat.length();
    // A view straight up or down has no heading to normalise, so world forward stands in.
    flat = l > 1e-4f ? flat * (1.0f / l) : engine::Vec3::forward();
    engine::Vec3 right = engine::cross(engine::Vec3::up(), flat);
    transform().setPosition(cam->transform().position() + right * offset.x + engine::Vec3::up() * offset.y +
                            flat * offset.z);
}

void FollowCamera::describe(engine::Describe<FollowCamera>& d) {
    d.field("offset", &FollowCamera::offset);
}
