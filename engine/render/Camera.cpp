/*
 * Turns a camera's settings and its object's transform into the matrices used for drawing and into
 * conversions between world, viewport and screen points. The screen conversions go through the
 * viewport ones and pixelRect(), so the projection formula and its inverse are each written once.
 * While enabled, the camera is registered with the render system, which also picks the main one.
 */
#include "engine/render/Camera.h"

#include "engine/core/Describe.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::onEnable() {
    RenderSystem::add(this);
}

void Camera::onDisable() {
    RenderSystem::remove(this);
}

Camera* Camera::main() {
    auto* rs = RenderSystem::current();
    return rs ? rs->mainCamera() : nullptr;
}

Camera::PixelRect Camera::pixelRect() const {
    auto sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // At least one pixel each way, because aspect() and screenToViewport() divide by these sizes.
    return {viewportPosition.x * sw, viewportPosition.y * sh, std::max(1.0f, viewportSize.x * sw),
            std::max(1.0f, viewportSize.y * sh)};
}

float Camera::aspect() const {
    PixelRect r = pixelRect();
    return r.w / r.h;
}

Mat4 Camera::viewMatrix() const {
    // Our objects look along +z; OpenGL's view space looks along -z, so z is mirrored.
    Mat4 worldToCamera = Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
    Mat4 flip;
    // Applied after the move into the camera's frame: a point 5 m ahead goes from z = 5 to z = -5.
    flip.at(2, 2) = -1;
    return flip * worldToCamera;
}

Mat4 Camera::projectionMatrix() const {
    float n = std::max(1e-4f, nearClipPlane);
    // The far plane must lie beyond the near one or the projection's depth range is empty: near
    // 0.3 with far 0.1 uses 0.3003.
    float f = std::max(n * 1.001f, farClipPlane);
    return Mat4::perspective(fieldOfView, aspect(), n, f);
}

Vec2 Camera::screenToViewport(Vec2 s) const {
    PixelRect r = pixelRect();
    return {(s.x - r.x) / r.w, (s.y - r.y) / r.h};
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 local = transform().rotation().inverse() * (world - transform().position());
    float z = local.z;
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Points behind the camera project mirrored, as a projection does; z < 0 tells them apart.
    float d = std::fabs(z) > 1e-8f ? z : 1e-8f;
    // t is half the picture's height at distance 1. With a 60 degree field, a point 10 m ahead and
    // 5.77 m up gives ny = 1, so viewport y is 0, the top edge.
    float nx = local.x / (d * t * aspect()), ny = local.y / (d * t);
    return {nx * 0.5f + 0.5f, 0.5f - ny * 0.5f, z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float nx = v.x * 2 - 1, ny = 1 - v.y * 2;
    // The picture's half sizes grow in step with the distance, hence the factor v.z; at z = 0 the
    // result is the camera's own position, whatever x and y are.
    Vec3 local{nx * t * aspect() * v.z, ny * t * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::viewportPointToRay(Vec2 v) const {
    // The same floor as in projectionMatrix(), so the ray starts on the plane that is drawn; being
    // above zero, it also gives the direction below a length to normalise.
    float n = std::max(1e-4f, nearClipPlane);
    Vec3 nearPoint = viewportToWorldPoint({v.x, v.y, n});
    return {nearPoint, (nearPoint - transform().position()).normalized()};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    PixelRect r = pixelRect();
    return {r.x + v.x * r.w, r.y + v.y * r.h, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    Vec2 v = screenToViewport({s.x, s.y});
    return viewportToWorldPoint({v.x, v.y, s.z});
}

Ray Camera::screenPointToRay(Vec2 s) const {
    return viewportPointToRay(screenToViewport(s));
}

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
