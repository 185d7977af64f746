/*
 * Runs a two-state loop, with or without a target_, at two rates. Every sightInterval, update()
 * either searches the tagged objects through lookAround() or refreshes inSight_ and lastSeen_ for
 * the current target; on every frame in between it turns the body and asks the weapon to fire on
 * the strength of the last sight result. engage() and disengage() are the switches between the
 * states, and they keep the waypoint follower and the animation in step with target_.
 */
#include "kits/firstperson/NpcAI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/firstperson/NpcWeapon.h"
#include "kits/waypoint/WaypointFollower.h"

namespace kits {

using engine::Vec3;

namespace {
constexpr float kDeg = 3.14159265f / 180;

// True when t is root itself or lies anywhere below it; a null t gives false.
bool inside(const engine::Transform* t, const engine::Transform& root) {
    for (; t; t = t->parent())
        if (t == &root) return true;
    return false;
}
}  // namespace

void NpcAI::describe(engine::Describe<NpcAI>& d) {
    d.field("targetTags", &NpcAI::targetTags)
        .field("sightRange", &NpcAI::sightRange)
        .field("fieldOfView", &NpcAI::fieldOfView)
        .field("turnSpeed", &NpcAI::turnSpeed)
        .field("aimTolerance", &NpcAI::aimTolerance)
        .field("aimHeight", &NpcAI::aimHeight)
        .field("loseTime", &NpcAI::loseTime)
        .field("sightInterval", &NpcAI::sightInterval)
        .field("eyes", &NpcAI::eyes)
        .field("weapon", &NpcAI::weapon)
        .field("follower", &NpcAI::follower)
        .field("anim", &NpcAI::anim)
        .field("idleClip", &NpcAI::idleClip)
        .field("walkClip", &NpcAI::walkClip)
        .field("aimClip", &NpcAI::aimClip);
}

void NpcAI::awake() {
    if (!follower) follower = getComponent<WaypointFollower>();
    if (!weapon) weapon = gameObject().getComponentInChildren<NpcWeapon>(true);
    if (!anim) anim = getComponent<engine::Animation>();
}

void NpcAI::onEnable() {
    target_.reset();
    // A zero time makes the first update() look around at once instead of waiting an interval.
    nextLook_ = 0;
    play(follower ? walkClip : idleClip);
}

Vec3 NpcAI::eyePoint() const {
    return eyes ? eyes->position() : transform().position() + Vec3{0, 1.6f, 0};
}

Vec3 NpcAI::aimPoint(const engine::Transform& t) const {
    return t.position() + Vec3{0, aimHeight, 0};
}

bool NpcAI::sees(const engine::Transform& t) const {
    Vec3 from = eyePoint();
    Vec3 to = aimPoint(t) - from;
    float distance = to.length();
    // The lower bound also protects the division by distance in the ray cast.
    if (distance > sightRange || distance < 1e-4f) return false;
    Vec3 flatTo{to.x, 0, to.z};
    Vec3 fwd = transform().forward();
    fwd.y = 0;
    // The view angle is judged on the ground plane only, so height does not matter; with no
    // horizontal direction to compare, the test is skipped. A fieldOfView of 140 gives a half
    // angle of 70 degrees and a cosine of about 0.34.
    if (flatTo.sqrLength() > 1e-6f && fwd.sqrLength() > 1e-6f) {
        float cosHalf = std::cos(fieldOfView * 0.5f * kDeg);
        if (dot(flatTo.normalized(), fwd.normalized()) < cosHalf) return false;
    }
    // The first thing on the line that is not the shooter itself must be the target.
    auto hits = engine::Physics::raycastAll(from, to / distance, distance + 0.5f);
    // The loop takes the first foreign hit as the nearest one, so the order by distance is
    // essential.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const auto& h : hits) {
        if (!h.collider || inside(&h.collider->transform(), transform())) continue;
        return inside(&h.collider->transform(), t);
    }
    // Meeting nothing counts as unseen, so a target needs a collider on the line to its aim point.
    return false;
}

void NpcAI::lookAround() {
    engine::Transform* best = nullptr;
    // Distances here run between origins while sees() measures from eye to aim point, so the
    // starting value leaves a metre of slack.
    float bestDistance = sightRange + 1;
    for (const auto& tag : targetTags)
        for (auto* o : engine::findWithTag(tag)) {
            if (!o->activeInHierarchy()) continue;
            if (auto* d = o->getComponent<CharacterDamage>(); d && d->dead()) continue;
            float distance = (o->transform().position() - transform().position()).length();
            // The cheap distance test comes first, so rays are cast only for candidates nearer
            // than the best so far.
            if (distance < bestDistance && sees(o->transform())) {
                best = &o->transform();
                bestDistance = distance;
            }
        }
    if (best) engage(best);
}

void NpcAI::engage(engine::Transform* t) {
    // Must run before target_ is assigned: an empty target_ is what marks the change from patrol
    // to fight.
    if (!target_ && follower) follower->pause();
    target_ = t;
    lastSeen_ = engine::Time::time();
    inSight_ = true;
    play(aimClip);
}

void NpcAI::disengage() {
    target_.reset();
    inSight_ = false;
    if (follower) follower->resume();
    play(follower ? walkClip : idleClip);
}

void NpcAI::play(const std::string& clip) {
    if (!anim || clip.empty() || playing_ == clip) return;
    // Recorded even when the animation has no such clip, so a missing one is not looked up again
    // on each call.
    playing_ = clip;
    if (anim->state(clip)) anim->crossFade(clip, 0.25f);
}

void NpcAI::update() {
    double now = engine::Time::time();
    if (now >= nextLook_) {
        nextLook_ = now + sightInterval;
        if (!target_ || !target_->gameObject().activeInHierarchy()) {
            if (target_) disengage();
            lookAround();
        } else {
            inSight_ = sees(*target_);
            if (inSight_)
                lastSeen_ = now;
            else if (now - lastSeen_ > loseTime)
                disengage();
        }
    }
    if (!target_) return;

    Vec3 to = target_->position() - transform().position();
    to.y = 0;
    if (to.sqrLength() < 1e-6f) return;
    engine::Quat want = engine::Quat::lookRotation(to.normalized());
    engine::Quat now_ = transform().rotation();
    float gap = engine::angle(now_, want);
    float step = turnSpeed * engine::Time::deltaTime();
    // Turns by a fixed angle, not a fixed share: with a gap of 90 degrees and a 0.02 s frame, step
    // is 5.4 and the share 0.06. The cap at 1 prevents overshoot, and the gap test avoids dividing
    // by zero.
    if (gap > 1e-3f) transform().setRotation(engine::slerp(now_, want, std::min(1.0f, step / gap)));
    // The angle is measured after this frame's turn. While the target is hidden but not yet given
    // up, the body keeps turning to it and holds its fire.
    if (inSight_ && weapon && engine::angle(transform().rotation(), want) <= aimTolerance)
        weapon->fireAt(aimPoint(*target_));
}

}  // namespace kits
