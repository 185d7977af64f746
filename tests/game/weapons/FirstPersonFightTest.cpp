// The first-person player as content builds it, fighting a shooter as content builds it: the
// drawn gun reads its fire from the input reader, its hits kill the shooter and the coordinator
// counts the kill; the shooter's shots take the player's health; a grenade blasts the shooter.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/ClipSet.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "game/enemies/NPCAttack.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "game/flow/GamePlayManager.h"
#include "game/state/GameConstants.h"
#include "game/weapons/WeaponBehavior.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

class FirstPersonFight : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::addPhysics(h.engine());
        engine::installAnim(h.engine());
        engine::installInput(h.engine(), false);
        engine::installAudio(h.engine(), false);
        engine::ClipSet::clearCache();
        GameConstants::currentLevel = 9;
        GameConstants::hitPointsLeft = 0;
        ASSERT_EQ(h.load("FirstPersonTest"), "");
        // The test scene's own figure is only a reticle target; the fight needs a real shooter.
        if (auto* stand = h.find("/Shooter")) stand->setActive(false);
        player = h.component<FPSPlayer>("/FPSPlayer");
        input = h.component<InputControl>("/FPSPlayer");
        look = h.component<SmoothMouseLook>("/FPSPlayer/FPSCamera");
        weapons = h.component<kits::PlayerWeapons>("/FPSPlayer");
        ASSERT_TRUE(player && input && look && weapons);
        auto hub = std::make_unique<engine::GameObject>("gpManager");
        coordinator = hub->addComponent<GamePlayManager>();
        h.engine().scene().adopt(std::move(hub));
        h.runFor(2.5);  // past the guns' settling time and ready pose
    }
    void TearDown() override {
        engine::Input::releaseAll();
        engine::Prefabs::clear();
        engine::Time::setTimeScale(1);
    }
    // A shooter facing the player, `ahead` metres down the view.
    engine::GameObject* shooter(float ahead, bool armed) {
        auto* p = engine::Prefabs::get("ShooterCriminal");
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        auto* s = engine::Instantiate(*p, {0, 0, ahead}, engine::Quat::euler({0, 180, 0}));
        if (!armed)
            for (auto* gun : s->getComponentsInChildren<NPCAttack>(true)) gun->setEnabled(false);
        s->setActive(true);
        return s;
    }
    WeaponBehavior* drawn() const {
        auto* g = weapons->current();
        return g ? g->getComponent<WeaponBehavior>() : nullptr;
    }
    // Looks at the chest of a body standing `ahead` metres away.
    void aimAtChest(float ahead) {
        look->rotationX = 0;
        look->rotationY = std::atan2(1.65f - 1.1f, ahead) * engine::kRad2Deg;
    }

    testing_support::Harness h;
    FPSPlayer* player = nullptr;
    InputControl* input = nullptr;
    SmoothMouseLook* look = nullptr;
    kits::PlayerWeapons* weapons = nullptr;
    GamePlayManager* coordinator = nullptr;
};

TEST_F(FirstPersonFight, EveryGunHeldOnAShooterKillsItAndTheCoordinatorCountsTheKill) {
    for (int slot = 0; slot < kits::PlayerWeapons::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        input->SwitchGunsPressed(slot);
        h.runFor(1.0);
        auto* gun = drawn();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(weapons->currentWeapon, slot);
        auto* target = shooter(8, false);
        ASSERT_NE(target, nullptr);
        auto* health = target->getComponent<kits::CharacterDamage>();
        aimAtChest(8);
        h.runFor(0.5);
        int killsBefore = coordinator->enemiesKilledSoFar;
        int roundsBefore = gun->bulletsLeft + gun->ammo;
        // The pistol and shotgun fire once a press: press until the body falls.
        // The view climbs under fire: the player pulls it back onto the chest before each press.
        for (int press = 0; press < 40 && health->hitPoints > 0; ++press) {
            aimAtChest(8);
            input->FirePressed(true);
            h.runFor(0.25);
            input->FirePressed(false);
            h.runFor(gun->fireRate + 0.05);
        }
        EXPECT_LE(health->hitPoints, 0);
        EXPECT_EQ(coordinator->enemiesKilledSoFar, killsBefore + 1);
        EXPECT_LT(gun->bulletsLeft + gun->ammo, roundsBefore);
        EXPECT_GT(player->hitTime, 0) << "the hit marker never showed";
        target->setActive(false);
    }
}

TEST_F(FirstPersonFight, HeldRifleFireClimbsTheViewAndAReloadTellsThePlayer) {
    auto* rifle = drawn();
    ASSERT_NE(rifle, nullptr);
    look->rotationY = 0;
    h.runFor(0.3);
    input->FirePressed(true);
    h.runFor(1.0);
    input->FirePressed(false);
    EXPECT_GT(look->recoilY, 0);
    EXPECT_LT(look->rotationY, -1) << "the view stays climbed until the player pulls it down";
    EXPECT_EQ(player->weapon.shootStartTime, rifle->shootStartTime());
    input->ReloadPressed(true);
    h.runFor(0.3);
    input->ReloadPressed(false);
    EXPECT_TRUE(player->weapon.reloading);
    h.runFor(2.0);
    EXPECT_FALSE(player->weapon.reloading);
    EXPECT_EQ(rifle->bulletsLeft, rifle->bulletsPerClip);
}

TEST_F(FirstPersonFight, AShootersShotsTakeThePlayersHealth) {
    float before = player->hitPoints;
    auto* s = shooter(10, true);
    ASSERT_NE(s, nullptr);
    h.runFor(6.0);
    EXPECT_LT(player->hitPoints, before);
}

TEST_F(FirstPersonFight, AGrenadeThrownAtAShooterBlastsIt) {
    auto* target = shooter(6, false);
    ASSERT_NE(target, nullptr);
    auto* health = target->getComponent<kits::CharacterDamage>();
    int grenades = weapons->grenades;
    look->rotationY = 0;
    h.runFor(0.3);
    input->GrendadePressed();
    h.runFor(0.5);
    EXPECT_EQ(weapons->grenades, grenades - 1);
    EXPECT_GT(health->hitPoints, 0) << "the fuse burns before the blast";
    h.runFor(2.5);
    EXPECT_LT(health->hitPoints, 100);
}

}  // namespace
