/*
 * Builds the world the enemy tests run in: types registered, ground laid, an EnemyManager present,
 * and helpers that assemble enemies, a robot and blows from plain components. A test creates its
 * enemy and steps once so it starts, then moves things onto its trigger children and lets physics
 * deliver the contacts. Results are read back through the receiver's counters, the clips showing,
 * or events. Some game state is static, so the fixture sets it on the way in and puts it back on
 * the way out.
 */
#pragma once
// A headless engine with physics and the enemies' types; melee enemies built in code with the
// layout the game relies on (attack zone child 8, blow receiver child 10, root above the body),
// their relay, and a stand-in robot: a "Player" capsule moved by its transform.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/enemies/ActivateAttack.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyHealth.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/EnemyTypes.h"
#include "game/enemies/Hit.h"
#include "game/robot/RobotTypes.h"
#include "game/state/GameConstants.h"
#include "kits/firstperson/FirstPersonTypes.h"
#include "kits/hero/HeroController.h"
#include "kits/hero/HeroTypes.h"
#include "kits/waypoint/WaypointFollower.h"
#include "kits/waypoint/WaypointPath.h"
#include "kits/waypoint/WaypointTypes.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace enemytest {

// Clip names every test enemy has: the prefixes with and without numbers.
inline std::vector<std::string> clipNames() {
    // Six prefixes with four names each make 24 clips, for example "hit", "hit1", "hit2" and
    // "hit3".
    std::vector<std::string> names;
    for (const char* p : {"idle", "walk", "run", "attack", "hit", "death"}) {
        names.push_back(p);
        for (int i = 1; i <= 3; ++i) names.push_back(p + std::to_string(i));
    }
    return names;
}

// Base of the enemy, blow and shooter fixtures. Types are registered before the manager is built,
// because its component is one of them.
class EnemyTest : public physicstest::PhysicsTest {
  protected:
    EnemyTest() {
        engine::installAnim(h.engine());
        kits::registerHeroTypes();
        kits::registerFirstPersonTypes();
        kits::registerWaypointTypes();
        registerRobotTypes();
        registerEnemyTypes();
        GameConstants::isFlying = false;
        ground();
        // Kept in a member because a test may switch it off to see what blows do without it.
        manager = object("EnemyManager", {0, 0, 0})->addComponent<EnemyManager>();
    }
    ~EnemyTest() override {
        // The flying flag and the time scale are static and would carry over into the next test.
        GameConstants::isFlying = false;
        engine::Time::setTimeScale(1);
    }

    // What a test may vary about an enemy; an empty {} gives an idle one without kit motion.
    struct Options {
        EnemyAI::State start = EnemyAI::State::idle;
        bool motion = false;   // chase through the kit's character motion
        float zoneRadius = 4;  // attack zone
        float attackDistance = 1.5f;
    };

    // Builds the root, the body and eleven children, and returns the AI on the body. The root is
    // the body's parent, so a test that wants the whole enemy gone destroys the parent, not the
    // AI's own object.
    EnemyAI* enemy(engine::Vec3 at, Options o) {
        auto* root = object("EnemyRoot", at);
        auto* body = object("Enemy", {0, 0, 0}, "Untagged", 0, root);
        // The body stays inactive while it is put together, so its components do not start before
        // the clips, the links and all the children are in place.
        body->setActive(false);
        auto* anim = body->addComponent<engine::Animation>();
        std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
        for (const auto& n : clipNames()) {
            auto c = std::make_shared<engine::AnimationClip>();
            c->name = n;
            c->length = 1;
            // Looping keeps a one-second clip from running out while a test waits to see which one
            // is showing.
            c->wrapMode = engine::AnimationClip::WrapMode::Loop;
            clips.push_back(c);
        }
        anim->setClips(clips);
        auto* capsule = body->addComponent<engine::CapsuleCollider>();
        capsule->setRadius(0.35f);
        capsule->setHeight(1.8f);
        capsule->setCenter({0, 0.9f, 0});
        auto* rb = body->addComponent<engine::Rigidbody>();
        rb->setMass(70);
        kits::HeroController* motion = nullptr;
        if (o.motion) motion = body->addComponent<kits::HeroController>();
        auto* ai = body->addComponent<EnemyAI>();
        ai->currentState = o.start;
        ai->attackDistance = o.attackDistance;
        ai->motion = motion;
        body->addComponent<EnemyHealth>();
        // Indexes 0 to 10 are all filled, because the game finds the zone and the receiver by
        // position. The other nine are empty and only keep the places right.
        for (int i = 0; i < 11; ++i) {
            auto* c = object("Child" + std::to_string(i), {0, 1, 0}, "Untagged", 0, body);
            if (i == EnemyAI::kAttackZoneChild) {
                auto* zone = c->addComponent<engine::SphereCollider>();
                zone->setRadius(o.zoneRadius);
                zone->setIsTrigger(true);
                c->addComponent<ActivateAttack>()->parent_ = &body->transform();
            } else if (i == EnemyAI::kBlowReceiverChild) {
                box(c, {0.8f, 1.8f, 0.8f}, true);
                auto* hit = c->addComponent<Hit>();
                hit->parent_ = &body->transform();
                // The receiver pushes the body's own rigidbody, not one on the child.
                hit->rb = rb;
                hit->pivot = &c->transform();
                hit->forceAmount = 20000;
            }
        }
        body->setActive(true);
        return ai;
    }

    // The robot stand-in: a "Player" capsule on layer 11 moved by its transform.
    engine::GameObject* player(engine::Vec3 at) {
        auto* p = object("Robot", at, "Player", 11);
        auto* c = p->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        c->setCenter({0, 0.9f, 0});
        body(p, true, false);
        return p;
    }

    // The clip an enemy shows once its cross-fades have settled.
    static std::string showing(EnemyAI& ai) {
        std::string out;
        // A state counts when it is enabled and weighs more than 0.99, so halfway through a
        // cross-fade neither clip is listed. Several full-weight clips are joined with commas,
        // which makes a comparison with a single name fail.
        for (const auto& s : ai.animation_->states())
            if (s.enabled && s.weight > 0.99f) out += (out.empty() ? "" : ",") + s.name;
        return out;
    }

    static Hit* receiver(EnemyAI& ai) {
        return ai.transform().child(EnemyAI::kBlowReceiverChild)->gameObject().getComponent<Hit>();
    }
    static engine::GameObject& zone(EnemyAI& ai) {
        return ai.transform().child(EnemyAI::kAttackZoneChild)->gameObject();
    }

    // A blow: an "attack"-tagged trigger brought onto the receiver for one step, then taken away.
    void strike(EnemyAI& ai, const std::string& tag = "attack", engine::GameObject** left = nullptr) {
        // The trigger is created right at the receiver's position, so the overlap begins with the
        // next physics step.
        auto* fist = object("Fist", receiver(ai)->transform().position(), tag, 11);
        auto* s = fist->addComponent<engine::SphereCollider>();
        s->setRadius(0.3f);
        s->setIsTrigger(true);
        body(fist, true, false);
        step(2);
        // With left given, the object stays where it is after two steps and the caller takes it
        // over, to see whether the game removes it.
        if (left) {
            *left = fist;
            return;
        }
        // Moved far below and stepped once before it is destroyed, so the contact ends by leaving.
        // A plain strike therefore takes three steps in all.
        fist->transform().setPosition({0, -40, 0});
        step();
        engine::Destroy(fist);
    }

    EnemyManager* manager = nullptr;
};

}  // namespace enemytest
