/*
 * Gives robot tests a known starting state and a factory for the player object. Construction
 * registers the component types, resets the static GameConstants that tests share and lays the
 * ground. A test then calls robot(), which assembles the object and stores its extension in ext,
 * where particlesOn() and the test read it. ext is null until robot() has run, and a second call
 * points it at the newer robot.
 */
#pragma once
// A headless engine with physics and the robot's types, and a robot built in code: a 1.8 m
// capsule on a body with the controller (inputs set by the test) and its extension.

#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "game/robot/HeroControllerExtension.h"
#include "game/robot/HeroCtrl.h"
#include "game/robot/RobotTypes.h"
#include "game/state/GameConstants.h"
#include "kits/camerashake/CameraShake.h"
#include "kits/hero/HeroTypes.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace robottest {

class RobotTest : public physicstest::PhysicsTest {
  protected:
    RobotTest() {
        kits::registerHeroTypes();
        kits::registerCameraShakeTypes();
        registerRobotTypes();
        GameConstants::isFlying = GameConstants::isFps = false;
        GameConstants::currentLevel = 1;
        GameConstants::hitPointsLeft = 0;
        ground();
    }
    // The time scale is global, so a value changed by one test would carry over into the next.
    ~RobotTest() override { engine::Time::setTimeScale(1); }

    HeroCtrl* robot(engine::Vec3 at = {0, 0, 0}, float health = 100, float total = 100) {
        auto* o = object("Robot", at, "Player", 11);
        // Kept inactive while components and fields are added, and switched on only once the robot
        // is complete.
        o->setActive(false);
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        // Half the height of 1.8, which puts the bottom of the capsule at the object's origin, so
        // at is where the feet stand.
        c->setCenter({0, 0.9f, 0});
        o->addComponent<engine::Rigidbody>()->setMass(80);
        auto* ctrl = o->addComponent<HeroCtrl>();
        ctrl->readInput = false;
        ext = o->addComponent<HeroControllerExtension>();
        ext->healthLeft = health;
        ext->totalHealth = total;
        for (const char* name : {"Exhaust.L", "Exhaust.R"}) {
            auto* p = object(name, {0, 0, 0}, "Untagged", 11, o);
            p->setActive(false);
            ext->flyParticles.push_back(p);
        }
        o->setActive(true);
        return ctrl;
    }
    bool particlesOn() const {
        // One inactive exhaust is enough for false. Needs robot() to have run first.
        for (auto& p : ext->flyParticles)
            if (!p->activeSelf()) return false;
        return true;
    }

    HeroControllerExtension* ext = nullptr;
};

}  // namespace robottest
