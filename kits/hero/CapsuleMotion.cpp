#include "kits/hero/CapsuleMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

namespace kits {

using engine::Vec3;

namespace {
constexpr float kSkin = 0.03f;  // clearance kept between the capsule and what it probes
constexpr float kBackOff = 0.15f;
}  // namespace

bool capsuleShapeOf(const engine::CapsuleCollider& capsule, CapsuleShape& shape) {
    const engine::Transform& t = capsule.transform();
    Vec3 s = t.lossyScale();
    float sideScale = std::max(std::fabs(s.x), std::fabs(s.z));
    shape.radius = capsule.radius() * sideScale;
    float half = std::max(capsule.height() * std::fabs(s.y) * 0.5f - shape.radius, 0.0f);
    Vec3 centre = t.transformPoint(capsule.center());
    Vec3 up = t.up();
    shape.bottom = centre - up * half;
    shape.top = centre + up * half;
    return shape.radius > 0;
}

GroundContact probeGround(const CapsuleShape& shape, float groundDistance, float maxSlope,
                          engine::LayerMask mask) {
    GroundContact g;
    engine::RaycastHit hit;
    float r = shape.radius;
    // A slightly thinner sphere from just above the lower cap, so walls beside the feet do not count.
    float probe = r * 0.9f;
    Vec3 from = shape.bottom + Vec3::up() * (r - probe + kSkin);
    float reach = kSkin + (r - probe) + groundDistance + 2 * kSkin;
    if (engine::Physics::sphereCast(from, probe, {0, -1, 0}, hit, reach, mask)) {
        float minUp = std::cos(maxSlope * engine::kDeg2Rad);
        if (hit.normal.y >= minUp) {
            g.grounded = true;
            g.normal = hit.normal;
        }
    }
    return g;
}

bool stepUp(engine::Transform& body, const CapsuleShape& shape, Vec3 direction, float distance,
            float stepHeight, engine::LayerMask mask) {
    const Vec3 bottom = shape.bottom, top = shape.top;
    const float r = shape.radius;
    // The sweeps start a little behind the body: a sweep that starts touching an obstacle does
    // not see it, and a body walking into a kerb is touching it.
    Vec3 back = direction * -kBackOff;
    float reach = distance + kSkin + kBackOff;
    engine::RaycastHit low;
    Vec3 lift = Vec3::up() * kSkin + back;
    if (!engine::Physics::capsuleCast(bottom + lift, top + lift, r, direction, low, reach, mask))
        return false;
    if (low.normal.y > 0.7f) return false;  // a slope the body walks up by itself
    // Stepping up means standing on the top: the lower cap's centre must pass the edge.
    Vec3 centre = flat(bottom);
    Vec3 edge = flat(low.point);
    float forward = std::max(dot(edge - centre, direction), 0.0f) + kSkin * 2;
    Vec3 raise = Vec3::up() * (stepHeight + kSkin) + back;
    engine::RaycastHit high;
    if (engine::Physics::capsuleCast(bottom + raise, top + raise, r, direction, high,
                                     forward + kBackOff + kSkin, mask))
        return false;  // a wall: taller than a step, or no room on top
    // Find the top of the step just past the edge.
    float feet = bottom.y - r;
    Vec3 probe = edge + Vec3{0, feet + stepHeight + kSkin, 0} + direction * (kSkin * 2);
    engine::RaycastHit topHit;
    if (!engine::Physics::raycast(probe, {0, -1, 0}, topHit, stepHeight + kSkin, mask)) return false;
    float rise = topHit.point.y - feet;
    if (rise <= 0.01f || rise > stepHeight) return false;
    body.setPosition(body.position() + Vec3::up() * (rise + kSkin) + direction * forward);
    return true;
}

void GroundTrack::probe(const engine::CapsuleCollider* capsule, float groundDistance, float maxSlope,
                        engine::LayerMask mask, float dt) {
    CapsuleShape shape;
    grounded = false;
    if (!capsule) return;
    if (capsuleShapeOf(*capsule, shape)) {
        GroundContact g = probeGround(shape, groundDistance, maxSlope, mask);
        grounded = g.grounded;
        if (g.grounded) normal = g.normal;
    }
    airborne = grounded ? 0 : airborne + dt;
}

Vec3 walkStep(engine::Transform& body, const engine::CapsuleCollider* capsule, const GroundTrack& ground,
              Vec3 velocity, Vec3 want, float rate, float dt, float stepHeight, engine::LayerMask mask) {
    Vec3 horiz = flat(velocity);
    Vec3 gap = want - horiz;
    Vec3 next = gap.length() <= rate ? want : horiz + gap.normalized() * rate;
    float vy = velocity.y;
    CapsuleShape shape;
    if (ground.grounded && want.sqrLength() > 1e-4f && capsule && capsuleShapeOf(*capsule, shape)) {
        float ahead = std::max(next.length() * dt, 0.05f);
        if (stepUp(body, shape, next.normalized(), ahead, stepHeight, mask)) vy = 0;
    }
    return {next.x, vy, next.z};
}

float groundedVerticalSpeed(const GroundTrack& ground, float vy) {
    return vy > 0 && ground.airborne == 0 && ground.normal.y < 0.999f ? 0 : vy;
}

}  // namespace kits
