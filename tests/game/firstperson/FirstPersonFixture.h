#pragma once
// A headless engine with physics and the first-person types, and the first-person rig built in
// code: a capsule body (layer 11) with the walker, switcher, input and player, and a camera child
// with the camera control, sights and look.

#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/FirstPersonGameTypes.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "game/state/GameConstants.h"
#include "kits/firstperson/FirstPersonTypes.h"
#include "kits/firstperson/FpsCameraControl.h"
#include "kits/firstperson/FpsWalker.h"
#include "kits/firstperson/IronSights.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace fptest {

class FirstPersonTest : public physicstest::PhysicsTest {
  protected:
    FirstPersonTest() {
        kits::registerFirstPersonTypes();
        registerFirstPersonGameTypes();
        GameConstants::isFps = true;
        GameConstants::isJoystick = true;
        GameConstants::currentLevel = 1;
        GameConstants::hitPointsLeft = 0;
        ground();
    }
    ~FirstPersonTest() override {
        engine::Time::setTimeScale(1);
        engine::Time::setFixedDeltaTime(kStep);
        GameConstants::hitPointsLeft = 0;
    }

    // The rig, switched on with the robot's remaining health `handedOver` (0: none).
    FPSPlayer* rig(float handedOver = 0, engine::Vec3 at = {0, 0, 0}) {
        GameConstants::hitPointsLeft = handedOver;
        auto* o = object("FPSPlayer", at, "Player", 11);
        o->setActive(false);
        o->addComponent<engine::CapsuleCollider>()->setRadius(0.35f);
        o->addComponent<engine::Rigidbody>()->setMass(70);
        walker = o->addComponent<kits::FpsWalker>();
        weapons = o->addComponent<kits::PlayerWeapons>();
        input = o->addComponent<InputControl>();
        player = o->addComponent<FPSPlayer>();
        player->removePrefabRoot = false;
        auto* cam = object("Camera", {0, 1.65f, 0}, "Untagged", 11, o);
        camera = cam->addComponent<engine::Camera>();
        control = cam->addComponent<kits::FpsCameraControl>();
        sights = cam->addComponent<kits::IronSights>();
        look = cam->addComponent<SmoothMouseLook>();
        look->playerObj = o;
        walker->view = &cam->transform();
        o->setActive(true);
        return player;
    }

    FPSPlayer* player = nullptr;
    kits::FpsWalker* walker = nullptr;
    kits::PlayerWeapons* weapons = nullptr;
    InputControl* input = nullptr;
    engine::Camera* camera = nullptr;
    kits::FpsCameraControl* control = nullptr;
    kits::IronSights* sights = nullptr;
    SmoothMouseLook* look = nullptr;
};

}  // namespace fptest
