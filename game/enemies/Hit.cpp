/*
 * Sorts trigger contacts by tag into counted blows and instant fire kills. Counted blows and
 * particle hits share one counter, and reaching totalCountsToDie raises OnHitted with parent_.
 * After a counted blow, once shuts the trigger until rearm reopens it a second later, so one swing
 * touching several times counts once.
 */
#include "game/enemies/Hit.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/SoundManager.h"

void Hit::describe(engine::Describe<Hit>& d) {
    d.field("parent_", &Hit::parent_)
        .field("totalCountsToDie", &Hit::totalCountsToDie)
        .field("bloodSplashes", &Hit::bloodSplashes)
        .field("hitAnim", &Hit::hitAnim)
        .field("pivot", &Hit::pivot)
        .field("rb", &Hit::rb)
        .field("forceAmount", &Hit::forceAmount)
        .op("HitfromParticles", &Hit::HitfromParticles)
        .op("OnParticleCollision", &Hit::OnParticleCollision);
}

void Hit::start() {
    // When parent_ is set, its Animation replaces whatever the content put in hitAnim, even if the
    // lookup finds none.
    if (parent_) hitAnim = parent_->gameObject().getComponent<engine::Animation>();
}

void Hit::onTriggerEnter(engine::Collider& other) {
    if (once) return;
    const std::string& tag = other.gameObject().tag();
    if (tag == "attack") {
        blow(nullptr);
    } else if (tag == "fire") {
        // With no subscriber nobody could act on the kill, so the body is not thrown and the fire
        // object stays. A fire kill leaves count untouched.
        if (OnHitted.empty()) return;
        died = true;
        engine::Vec3 push = other.transform().forward() * forceAmount;
        throwBody(push);
        if (rb) rb->addRelativeForce(push);
        OnHitted.raise(parent_.get());
        engine::Destroy(&other.gameObject());
    } else if (tag == "plasticbomb") {
        blow(&other.gameObject());
    }
}

void Hit::blow(engine::GameObject* bomb) {
    once = true;
    ++count;
    if (SoundManager::instance) SoundManager::instance->PlayHitSound();
    // With the default total of 2, the first blow makes count 1 and plays the reaction; the second
    // makes it 2 and goes on to the kill below.
    if (count != totalCountsToDie || OnHitted.empty()) {
        if (hitAnim) hitAnim->crossFade("hit", kFade);
        startRoutine(rearm());
        return;
    }
    died = true;
    throwBody(engine::Vec3::right() * forceAmount);
    if (rb) rb->addRelativeForce(engine::Vec3::forward() * forceAmount);
    OnHitted.raise(parent_.get());
    if (bomb) engine::Destroy(bomb, kBombRemoval);
    startRoutine(rearm());
}

void Hit::throwBody(engine::Vec3 push) {
    if (!rb) return;
    // A kinematic body does not respond to forces, so it is released before the push. The push
    // acts at pivot when there is one, which can also spin the body.
    rb->setIsKinematic(false);
    rb->addForceAtPosition(push, pivot ? pivot->position() : rb->transform().position());
}

engine::Routine Hit::rearm() {
    co_await engine::wait(kRearm);
    // The return to the attack clip is skipped once died is set, so it cannot play over a death.
    if (hitAnim && !hitAnim->isPlaying("death") && !died) hitAnim->crossFade("attack", kFade);
    once = false;
}

void Hit::HitfromParticles() {
    engine::log("Hit");
    ++count;
    if (SoundManager::instance) SoundManager::instance->PlayHitSound();
    if (count == totalCountsToDie && !OnHitted.empty()) {
        died = true;
        if (rb) rb->setIsKinematic(false);
        OnHitted.raise(parent_.get());
    } else if (hitAnim) {
        hitAnim->crossFade("hit", kFade);
    }
    startRoutine(rearm());
}

void Hit::OnParticleCollision(engine::GameObject* other) {
    engine::log("OnParticleCollision      :    " + (other ? other->name() : std::string()));
}
