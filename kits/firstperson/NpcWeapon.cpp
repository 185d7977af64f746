/*
 * Turns repeated fireAt() requests into timed bursts of ray shots. lastShotTime_ spaces the shots,
 * shotsLeft_ counts down the burst, and burstReady_ holds off the next one. An accepted shot is
 * tilted by spread(), traced to the nearest collider outside the shooter, shown, and then passed
 * to shotSound() and shotHit(). update() only puts the muzzle flash out again.
 */
#include "kits/firstperson/NpcWeapon.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineTracer.h"

namespace kits {

using engine::Vec3;

void NpcWeapon::describe(engine::Describe<NpcWeapon>& d) {
    d.field("range", &NpcWeapon::range)
        .field("inaccuracy", &NpcWeapon::inaccuracy)
        .field("fireRate", &NpcWeapon::fireRate)
        .field("burstShots", &NpcWeapon::burstShots)
        .field("randomShots", &NpcWeapon::randomShots)
        .field("burstPause", &NpcWeapon::burstPause)
        .field("force", &NpcWeapon::force)
        .field("isMeleeAttack", &NpcWeapon::isMeleeAttack)
        .field("muzzle", &NpcWeapon::muzzle)
        .field("muzzleFlash", &NpcWeapon::muzzleFlash)
        .field("flashTime", &NpcWeapon::flashTime)
        .field("tracer", &NpcWeapon::tracer)
        .field("audioSource", &NpcWeapon::audioSource)
        .field("hitMask", &NpcWeapon::hitMask);
}

void NpcWeapon::awake() {
    if (muzzleFlash) muzzleFlash->setActive(false);
    if (tracer) tracer->hide();
}

void NpcWeapon::onEnable() {
    // A character that comes on may shoot at once.
    lastShotTime_ = engine::Time::time() - 2.0 * fireRate;
    // Drops any pause or half-finished burst from before, so the next fireAt() draws a fresh
    // count.
    burstReady_ = 0;
    shotsLeft_ = 0;
}

void NpcWeapon::update() {
    // A negative flashUntil_ means no flash is waiting to be put out.
    if (muzzleFlash && flashUntil_ >= 0 && engine::Time::time() >= flashUntil_) {
        muzzleFlash->setActive(false);
        flashUntil_ = -1;
    }
}

void NpcWeapon::startBurst() {
    int n = std::max(burstShots, 1);
    // The bound is n + 1 so that n itself can be drawn; a burstShots below 1 still gives one shot.
    shotsLeft_ = randomShots ? engine::Random::range(1, n + 1) : n;
}

Vec3 NpcWeapon::spread(Vec3 direction) const {
    if (inaccuracy <= 0) return direction;
    // A random tilt within the cone, around a random axis across the shot.
    Vec3 side = cross(direction, Vec3::up());
    // A shot straight up or down has no cross product with the up axis, so another axis stands in.
    if (side.sqrLength() < 1e-6f) side = Vec3::right();
    side = side.normalized();
    Vec3 up = cross(side, direction).normalized();
    float roll = engine::Random::range(0.0f, 6.2831853f);
    // Added across a unit direction, the tangent gives exactly the drawn angle: 2 degrees is about
    // 0.035, or some 2.1 m off at 60 m.
    float tilt = std::tan(engine::Random::range(0.0f, inaccuracy) * 3.14159265f / 180);
    return (direction + (side * std::cos(roll) + up * std::sin(roll)) * tilt).normalized();
}

bool NpcWeapon::fireAt(Vec3 aimPoint) {
    double now = engine::Time::time();
    if (now - lastShotTime_ < fireRate || now < burstReady_) return false;
    if (shotsLeft_ <= 0) startBurst();
    engine::Transform& from = muzzle ? *muzzle : transform();
    Vec3 origin = from.position();
    Vec3 toAim = aimPoint - origin;
    // An aim point on the muzzle gives no direction; returning here spends no shot and starts no
    // delay.
    if (toAim.sqrLength() < 1e-8f) return false;
    Vec3 dir = spread(toAim.normalized());

    lastShotTime_ = now;
    ++shotsFired_;
    // With three shots, a fireRate of 0.12 and a pause of 1.2, shots can leave at 0, 0.12 and 0.24
    // s, and the next burst from 1.44 s.
    if (--shotsLeft_ <= 0) burstReady_ = now + burstPause;

    // The shooter's own colliders (those of its body and below) never stop its shots.
    const engine::Transform* self = &transform();
    // Climbs to the nearest object with a Rigidbody, which may be this one; if there is none, self
    // stays the weapon's own object and only colliders at or below it are ignored.
    for (const engine::Transform* t = self; t; t = t->parent())
        if (t->gameObject().getComponent<engine::Rigidbody>()) {
            self = t;
            break;
        }
    auto hits = engine::Physics::raycastAll(origin, dir, range, hitMask);
    // The loop below stops at the first foreign hit, which is the nearest only once sorted.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    const engine::RaycastHit* first = nullptr;
    for (const auto& h : hits) {
        bool own = false;
        for (const engine::Transform* t = &h.collider->transform(); t && !own; t = t->parent())
            own = t == self;
        if (own) continue;
        first = &h;
        break;
    }
    Vec3 end = first ? first->point : origin + dir * range;
    if (tracer) tracer->show(origin, end);
    if (muzzleFlash) {
        muzzleFlash->setActive(true);
        // Each shot pushes the end time on, so shots closer together than flashTime keep the flash
        // lit.
        flashUntil_ = now + flashTime;
    }
    shotSound();
    shotHit(first, dir);
    return true;
}

void NpcWeapon::shotHit(const engine::RaycastHit* hit, Vec3 direction) {
    // A miss, a collider without a body and a kinematic body are all left alone. Pushing at the
    // hit point lets an off-centre shot spin the body as well.
    if (hit && hit->rigidbody && !hit->rigidbody->isKinematic())
        hit->rigidbody->addForceAtPosition(direction * force, hit->point, engine::ForceMode::Impulse);
}

}  // namespace kits
