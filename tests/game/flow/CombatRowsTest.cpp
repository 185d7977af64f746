/*
 * Plays combat inside real levels and checks where its effects arrive. Kills of melee enemies and
 * shooters both reach the hub and the criminal counter, the robot's weapons reach shooters through
 * the hub's calls, and blows come off the robot's health. Each test first enters a level with
 * inPlay, since the robot, hub and HUD it reads belong to a running level, and then creates its
 * enemies in code.
 */
#include <string>

#include "game/enemies/EnemyAI.h"
#include "game/robot/HeroControllerExtension.h"
#include "kits/firstperson/CharacterDamage.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

class Combat : public LevelFixture {
  protected:
    // Lets 5.3 seconds of the level play before taking the controls, so the tests begin with play
    // under way.
    void inPlay(int level) {
        enter(level);
        play(5.3);
        takeControls();
    }
    std::string counter() {
        return h.component<engine::Text>("/gpUiManager/CriminalCounter/CriminalCount")->text;
    }
    HeroControllerExtension& robot() { return *h.component<HeroControllerExtension>("/character"); }
    EnemyAI* melee() {
        auto* o = engine::GameObject::create("Melee");
        return o->addComponent<EnemyAI>();
    }
    // A shooter is an object tagged Enemy with a damage component; its hit points replace the
    // component's own once it is added.
    kits::CharacterDamage* shooter(float hp = 100) {
        auto* o = engine::GameObject::create("Shooter");
        o->setTag("Enemy");
        auto* d = o->addComponent<kits::CharacterDamage>();
        d->hitPoints = hp;
        return d;
    }
};

TEST_F(Combat, BothKindsOfKillCountTowardsTheCriminalCount) {
    inPlay(2);  // five criminals
    for (int i = 0; i < 3; ++i) melee()->Death();
    // 500 is far above the shooter's 100 hit points, so one blow kills.
    shooter()->ApplyDamage(500, {}, {}, nullptr, true, false);
    EXPECT_EQ(counter(), "4/5");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    shooter()->ApplyDamage(500, {}, {}, nullptr, true, false);
    EXPECT_EQ(counter(), "5/5");
    // Only the last kill slows time to 0.3; after four of five it still ran at 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    play(1.35);
    EXPECT_TRUE(active("/gpUiManager/levelCompleteDialogue"));
}

TEST_F(Combat, TheRobotsWeaponsDamageShootersOnly) {
    inPlay(2);
    struct Row {
        const char* weapon;
        float hp;  // the shooter's hit points before
        float minAfter, maxAfter;
    };
    // A rocket takes 200, a bomb the 150 passed in its call, and the minigun between 3 and 7,
    // which is why the rows give a range.
    const Row rows[] = {
        {"rocket", 300, 100, 100},
        {"bomb", 300, 150, 150},
        {"minigun", 300, 293, 297},
    };
    for (const auto& r : rows) {
        auto* d = shooter(r.hp);
        std::string w = r.weapon;
        if (w == "rocket") hub().OnRocketFired(&d->gameObject(), nullptr);
        if (w == "bomb") hub().OnPlasticBombFired(&d->gameObject(), nullptr, 150);
        if (w == "minigun") hub().OnGunBulletsFired(&d->gameObject());
        EXPECT_GE(d->hitPoints, r.minAfter) << r.weapon;
        EXPECT_LE(d->hitPoints, r.maxAfter) << r.weapon;
    }
    // An enemy without a damage component, or none at all, takes nothing and breaks nothing.
    auto* plain = engine::GameObject::create("Plain");
    hub().OnRocketFired(plain, nullptr);
    hub().OnGunBulletsFired(nullptr);
    // Every shooter survived its hit, so nothing may have been counted as a kill.
    EXPECT_EQ(hub().enemiesKilledSoFar, 0);
}

TEST_F(Combat, BlowsAndShotsComeOffTheRobotsHealth) {
    inPlay(2);
    float before = robot().healthLeft;
    auto* e = melee();
    e->attackForce = 7;
    e->ApplyDamage();  // relayed by the people group's enemy manager
    EXPECT_FLOAT_EQ(robot().healthLeft, before - 7);
    hub().ConsumePlayerHealth(3);
    EXPECT_FLOAT_EQ(robot().healthLeft, before - 10);
    // Down to the warning: the HUD's bar follows the robot's health and warns.
    robot().ApplyDamage(robot().healthLeft - 0.3f * robot().totalHealth);
    // The blow is sized to leave exactly 0.3 of the total health, whatever was lost before; the
    // HUD then needs some time to notice.
    play(0.1);
    EXPECT_TRUE(GameConstants::isShowingWarning);
}

TEST_F(Combat, EveryKillInAnExtraLevelHealsTheRobot) {
    inPlay(13);
    hub().SetEnemiesToKill(2);
    // Makes room for healing. The two kills below give 10 each, so health must rise by 20.
    robot().ApplyDamage(50);
    float before = robot().healthLeft;
    melee()->Death();
    shooter()->ApplyDamage(500, {}, {}, nullptr, true, false);  // the wave's last
    EXPECT_FLOAT_EQ(robot().healthLeft, before + 20);
    // The second kill completes the wave of two, which sets the count back to zero.
    EXPECT_EQ(hub().enemiesKilledSoFar, 0);
}

}  // namespace
