/*
 * Runs one enemy as a state machine: a state change goes through ChangeStateAnimation, which
 * raises movement events, picks a clip and, for an attack, switches the body to chasing. While
 * attacking with a target, each update measures the distance and either strikes or takes a chase
 * step. With `motion` set, and no sea animal, the hero kit walks a physical body; otherwise the
 * transform is placed directly. GameConstants::isFlying, shared with the rest of the game,
 * suspends the chase while the robot is in the air.
 */
#include "game/enemies/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/ActivateAttack.h"
#include "game/enemies/Hit.h"
#include "game/state/GameConstants.h"
#include "kits/hero/HeroController.h"

using engine::Vec3;

namespace {
constexpr float kFade = 0.5f;
constexpr float kSingleHitFade = 0.2f;
// Extra clearance above the step height, so the swept ball does not graze the top of a kerb.
constexpr float kSkin = 0.03f;
// Distance the sweep starts behind the body; it is added to the reach again so the look ahead is
// not shortened.
constexpr float kBackOff = 0.15f;
constexpr float kLookAhead = 0.25f;  // seconds of chase ahead that walls are looked for

// True for the root itself as well as anything below it.
bool within(const engine::Transform& t, const engine::Transform& root) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}
}  // namespace

void EnemyAI::describe(engine::Describe<EnemyAI>& d) {
    d.field("animation_", &EnemyAI::animation_)
        .field("currentState", &EnemyAI::currentState)
        .field("idlePrefix", &EnemyAI::idlePrefix)
        .field("noOfIdleAnimations", &EnemyAI::noOfIdleAnimations)
        .field("walkPrefix", &EnemyAI::walkPrefix)
        .field("noOfWalkAnimations", &EnemyAI::noOfWalkAnimations)
        .field("runPrefix", &EnemyAI::runPrefix)
        .field("noOfRunAnimations", &EnemyAI::noOfRunAnimations)
        .field("attackPrefix", &EnemyAI::attackPrefix)
        .field("noOfAttackAnimations", &EnemyAI::noOfAttackAnimations)
        .field("hitPrefix", &EnemyAI::hitPrefix)
        .field("noOfHitAnimations", &EnemyAI::noOfHitAnimations)
        .field("deathPrefix", &EnemyAI::deathPrefix)
        .field("noOfDeathAnimations", &EnemyAI::noOfDeathAnimations)
        .field("walkSpeed", &EnemyAI::walkSpeed)
        .field("runSpeed", &EnemyAI::runSpeed)
        .field("attackSpeed", &EnemyAI::attackSpeed)
        .field("attackForce", &EnemyAI::attackForce)
        .field("attackDistance", &EnemyAI::attackDistance)
        .field("isSeaAnimalAttack", &EnemyAI::isSeaAnimalAttack)
        .field("isHuman", &EnemyAI::isHuman)
        .field("pivotForFood", &EnemyAI::pivotForFood)
        .field("colliders", &EnemyAI::colliders)
        .field("target", &EnemyAI::target)
        .field("debugLog", &EnemyAI::debugLog)
        .field("containMap", &EnemyAI::containMap)
        .field("destroyTime", &EnemyAI::destroyTime)
        .field("DetectorLength", &EnemyAI::DetectorLength)
        .field("motion", &EnemyAI::motion)
        .op("ApplyDamage", &EnemyAI::ApplyDamage)
        .op("PlayPreviousState", &EnemyAI::PlayPreviousState)
        .op("OnChangeState", &EnemyAI::opChangeState);
}

// A single clip has the bare prefix as its name; with a count of 3, "run" becomes "run1", "run2"
// or "run3", since the range leaves out its upper bound.
std::string EnemyAI::clipName(const std::string& prefix, int count) {
    if (count <= 1) return prefix;
    return prefix + std::to_string(engine::Random::range(1, count + 1));
}

void EnemyAI::awake() {
    if (!animation_) animation_ = getComponent<engine::Animation>();
    body_ = getComponent<engine::Rigidbody>();
    // Until the chase the body is carried by its path (or stands), not by physics.
    setChasing(false);
}

void EnemyAI::start() {
    // Enters the state set in the scene as though it had just changed, so its clip and events come
    // too.
    ChangeStateAnimation();
}

void EnemyAI::update() {
    AttackLogic();
}

void EnemyAI::DebugLog(const std::string& text) const {
    if (debugLog) engine::log(text);
}

// A change to the same state is not filtered out: it raises the events and picks a clip again.
void EnemyAI::ChangeState(State st) {
    previousState = currentState;
    currentState = st;
    ChangeStateAnimation();
}

void EnemyAI::PlayPreviousState() {
    // Swapping means that a second call returns to where the first one started.
    std::swap(currentState, previousState);
    ChangeStateAnimation();
}

void EnemyAI::crossFade(const std::string& prefix, int count, float fade) {
    if (animation_) animation_->crossFade(clipName(prefix, count), fade);
}

void EnemyAI::ChangeStateAnimation() {
    switch (currentState) {
        case State::idle:
            OnStartMove.raise(this);
            Idle();
            break;
        case State::walk:
            // The order matters to the listeners: start, pause, then Walk sets the speed before it
            // resumes the movement. Running does the same.
            OnStartMove.raise(this);
            OnPauseMove.raise(this);
            Walk();
            break;
        case State::run:
        case State::alert:
            OnStartMove.raise(this);
            OnPauseMove.raise(this);
            Run();
            break;
        case State::attack:
            enterAttack();
            break;
        case State::hit:
            Hitted();
            break;
        case State::death:
            Death();
            break;
    }
}

void EnemyAI::Idle() {
    OnPauseMove.raise(this);
    crossFade(idlePrefix, noOfIdleAnimations, kFade);
}

void EnemyAI::Walk() {
    OnChangeSpeed.raise(this, walkSpeed);
    OnResumeMove.raise(this);
    crossFade(walkPrefix, noOfWalkAnimations, kFade);
}

void EnemyAI::Run() {
    OnChangeSpeed.raise(this, runSpeed);
    OnResumeMove.raise(this);
    crossFade(runPrefix, noOfRunAnimations, kFade);
}

// Runs on entering the attack and again from AttackLogic, when the target leaves striking range or
// a flight begins or ends.
void EnemyAI::enterAttack() {
    OnPauseMove.raise(this);
    if (GameConstants::isFlying) {
        // A robot in the air is out of reach: give it up, stand, and let the zone catch it anew.
        if (transform().childCount() > kAttackZoneChild) {
            auto* zone = transform().child(kAttackZoneChild)->gameObject().getComponent<ActivateAttack>();
            if (zone) {
                // Cleared before the zone comes back on, or its next trigger would return at once.
                zone->once = false;
                startRoutine(rearmZone());
                // Without a target AttackLogic does nothing. An enemy with no zone keeps its
                // target and takes up the chase again after the flight.
                target.reset();
            }
        }
        holdStill();
        if (animation_) animation_->crossFade(idlePrefix, kFade);
        return;
    }
    setChasing(true);
    std::string clip = clipName(runPrefix, noOfRunAnimations);
    if (noOfRunAnimations > 1) DebugLog("Run () = " + clip);
    if (animation_) animation_->crossFade(clip, kFade);
}

engine::Routine EnemyAI::rearmZone() {
    co_await engine::wait(kZoneRearm);
    // The children are counted again because the hierarchy may have changed during the wait.
    if (transform().childCount() > kAttackZoneChild)
        transform().child(kAttackZoneChild)->gameObject().setActive(true);
}

void EnemyAI::Hitted() {
    OnPauseMove.raise(this);
    holdStill();
    float fade = noOfHitAnimations <= 1 ? kSingleHitFade : kFade;
    crossFade(hitPrefix, noOfHitAnimations, fade);
}

// Starts the strike's clip and stops the walk; the damage comes separately, through ApplyDamage.
void EnemyAI::AttackTarget() {
    OnPauseMove.raise(this);
    holdStill();
    if (!died) crossFade(attackPrefix, noOfAttackAnimations, kFade);
    ++attackCount;
}

void EnemyAI::ApplyDamage() {
    // Reached through the registered "ApplyDamage" operation, so the caller decides at what moment
    // of the strike the damage falls.
    OnTargetAttacked.raise(attackForce);
}

void EnemyAI::Death() {
    DebugLog("Death ()");
    // Set early so that a later AttackTarget does not play a strike on the dead body.
    died = true;
    OnStopMove.raise(this);
    if (transform().childCount() > kBlowReceiverChild) {
        auto& receiver = transform().child(kBlowReceiverChild)->gameObject();
        // The child is taken for the blow receiver only if it carries a Hit; its collider goes off
        // so the corpse takes no more blows through it.
        if (receiver.getComponent<Hit>())
            if (auto* box = receiver.getComponent<engine::Collider>()) box->setEnabled(false);
    }
    if (!isSeaAnimalAttack && !isHuman) OnAnimalDeath.raise(pivotForFood.get());
    if (animation_) animation_->stop();
    // The body falls as the killing push threw it; the kit no longer steers it.
    if (motion) motion->enterRagdoll();
    EnemyKilled.raise();
    // Replaces any destroy time set in the scene.
    destroyTime = kDeathDestroyTime;
    // The body's parent goes too, with whatever else hangs under it; a body without a parent is
    // destroyed alone.
    engine::Transform* root = transform().parent();
    engine::Destroy(root ? &root->gameObject() : &gameObject(), destroyTime);
}

void EnemyAI::setChasing(bool on) {
    // Only the kit's motion makes the body a physical one; otherwise it is placed directly.
    bool physical = on && motion && !isSeaAnimalAttack;
    // Equal flags mean the body is in the wrong mode: a kinematic body asked to be physical. One
    // already physical is left alone, so re-entering the chase does not wipe its speed.
    if (body_ && body_->isKinematic() == physical) {
        body_->setIsKinematic(!physical);
        // A carried body's speed is worked out from how it was moved; the chase starts from rest.
        if (physical) body_->setVelocity({0, 0, 0});
    }
    if (!motion) return;
    // The kit takes its orders from the fields set here and in chaseStep, not from the player's
    // controls.
    motion->readInput = false;
    motion->canFly = false;
    motion->v = motion->h = motion->mX = 0;
    motion->setEnabled(physical);
}

void EnemyAI::holdStill() {
    // Drops the forward drive alone; the controller stays enabled and the body stays physical.
    if (motion) motion->v = 0;
}

// Needs a target for a sea animal, which swims at the target's height. Others look for the nearest
// surface below and keep the last height found when the ray meets none.
float EnemyAI::groundHeight() {
    if (isSeaAnimalAttack) return target->position().y;
    engine::Transform* probe = pivotForFood ? pivotForFood.get() : &transform();
    auto hits = engine::Physics::raycastAll(probe->position(), transform().up() * -1.0f, DetectorLength);
    // The nearest surface must come first, and the order of the hits is not relied on.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    // The enemy's own body is not ground.
    const engine::Transform& root = transform().parent() ? *transform().parent() : transform();
    for (const auto& h : hits) {
        if (!h.collider || within(h.collider->transform(), root)) continue;
        yPos = h.point.y;
        break;
    }
    return yPos;
}

void EnemyAI::chaseStep(Vec3 from, float height) {
    Vec3 goal = target->position();
    // Height is left out so the enemy turns without tilting; straight above or below the target it
    // keeps its heading.
    Vec3 facing{goal.x - from.x, 0, goal.z - from.z};
    if (facing.sqrLength() > 1e-8f) transform().setRotation(engine::Quat::lookRotation(facing.normalized()));
    if (motion && !isSeaAnimalAttack) {
        // The kit walks the body forward at the chase speed; its capsule and gravity do the rest.
        if (facing.sqrLength() > 1e-8f)
            transform().setRotation(engine::Quat::lookRotation(slide(facing.normalized())));
        motion->walkSpeed = attackSpeed;
        motion->sprint = false;
        motion->v = 1;
        return;
    }
    Vec3 start{from.x, height, from.z};
    Vec3 toGoal = goal - start;
    float step = attackSpeed * engine::Time::deltaTime();
    float length = toGoal.length();
    // At speed 4 and a frame of 0.02 s the step is 0.08 m, so a goal 2 m away is approached by
    // 0.04 of the way. A goal within one step is landed on exactly, which avoids overshooting and
    // dividing by zero.
    transform().setPosition(length <= step || length < 1e-6f ? goal : start + toGoal * (step / length));
}

// Bends a horizontal unit direction along obstacles ahead; without a capsule to measure the body
// by, it comes back unchanged.
Vec3 EnemyAI::slide(Vec3 dir) const {
    auto* capsule = getComponent<engine::CapsuleCollider>();
    if (!capsule) return dir;
    Vec3 s = transform().lossyScale();
    float r = capsule->radius() * std::max(std::fabs(s.x), std::fabs(s.z));
    // Half the capsule's straight part: height 2 and radius 0.5 at scale 1 give 0.5, which puts
    // the feet 1 m below the centre.
    float half = std::max(capsule->height() * std::fabs(s.y) * 0.5f - r, 0.0f);
    Vec3 centre = transform().transformPoint(capsule->center());
    // A ball of the body's girth, clear of anything a step high so kerbs are left to the kit to
    // climb, swept from a little behind the body: a sweep that starts touching something does
    // not see it.
    float feet = centre.y - half - r;
    // For that capsule a step of 0.3 asks for 0.83 m above the feet, so the centre at 1 m is used;
    // a step of 0.6 lifts the ball to 1.13 m.
    Vec3 from{centre.x, std::max(centre.y, feet + (motion ? motion->stepHeight : 0.3f) + kSkin + r),
              centre.z};
    // At speed 4 this is 1.15 m, of which 1 m lies ahead of the body.
    float reach = attackSpeed * kLookAhead + kBackOff;
    const engine::Transform& self = transform().parent() ? *transform().parent() : transform();
    // The second pass tests the bent direction, which in a corner may lead into another wall.
    for (int pass = 0; pass < 2; ++pass) {
        auto hits = engine::Physics::sphereCastAll(from - dir * kBackOff, r, dir, reach);
        const engine::RaycastHit* wall = nullptr;
        for (const auto& h : hits) {
            if (!h.collider || within(h.collider->transform(), self)) continue;
            // The target is what the enemy wants to reach, so it must not be steered round.
            if (target && within(h.collider->transform(), *target)) continue;
            if (!wall || h.distance < wall->distance) wall = &h;
        }
        if (!wall) break;
        Vec3 n{wall->normal.x, 0, wall->normal.z};
        // A floor or ceiling has no horizontal normal to slide along.
        if (n.sqrLength() < 1e-6f) break;
        n = n.normalized();
        // Negative when heading into the wall. Direction (0, 0, 1) against normal (0.6, 0, -0.8)
        // gives -0.8; taking that part out leaves (0.48, 0, 0.36), which normalises to (0.8, 0,
        // 0.6).
        float into = dot(dir, n);
        if (into >= 0) break;
        // Along the wall (or the other body) instead of into it.
        Vec3 along = dir - n * into;
        // Head-on nothing is left to slide with, so a fixed side of the wall is taken.
        dir = along.sqrLength() > 1e-4f ? along.normalized() : cross(Vec3::up(), n).normalized();
    }
    return dir;
}

void EnemyAI::AttackLogic() {
    if (!target || currentState != State::attack) return;
    dist = (transform().position() - target->position()).length();
    if (dist < attackDistance) {
        // One strike for each approach: the flag stays set until the target is out of range again.
        if (!attackOnce) {
            attackOnce = true;
            changeToIdle = false;
            AttackTarget();
        }
        return;
    }
    if (attackOnce) {
        // Re-enters the same state for its side effects: enterAttack starts the run again after a
        // strike.
        previousState = currentState;
        currentState = State::attack;
        ChangeStateAnimation();
        attackOnce = false;
    }
    // changeToIdle limits this to once per flight, so the idle fade is not restarted every frame.
    if (GameConstants::isFlying && !changeToIdle) {
        changeToIdle = true;
        previousState = currentState;
        currentState = State::attack;
        ChangeStateAnimation();
    }
    pos = transform().position();
    if (GameConstants::isFlying) {
        // Remembers the flight, so that the first chase frame afterwards re-enters the attack and
        // swaps the idle clip for a run.
        once = true;
        holdStill();
        return;
    }
    if (!target) return;  // given up by the flight above
    changeToIdle = false;
    if (once) {
        once = false;
        previousState = currentState;
        currentState = State::attack;
        ChangeStateAnimation();
    }
    // The height matters when the transform is placed directly; a body walked by the kit leaves it
    // unused.
    chaseStep(pos, groundHeight());
}
