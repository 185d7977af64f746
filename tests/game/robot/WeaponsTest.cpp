/*
 * Runs the projectile launcher and the minigun through simulated time in a physics scene and
 * checks what they spawn, show and report. A launcher press copies an inactive template, the copy
 * flies along z towards the aim point, and hits arrive as events that the fixture writes down as
 * strings. The minigun looks along z for a tagged target, and its fixture counts the reports. The
 * static GpUiManager::fireCheckBool selects rocket or bomb, so tests set it before the press and
 * sometimes again during the flight.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/Find.h"
#include "engine/core/SceneBuilder.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderTypes.h"
#include "game/robot/HomingMissile_Launcher.h"
#include "game/robot/LauncherMechanics_Handler.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "game/ui/GpUiManager.h"
#include "tests/game/robot/RobotFixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Builds a launcher at height 1 with its spawn point 0.5 ahead, so flights start at z 0.5 and, at
// speed 20, cover 2 units every tenth of a second. The tests derive their waiting times from this.
class Launcher : public robottest::RobotTest {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        // True makes a press fire a rocket, false a bomb. Being static, it is set here for every
        // test and put back in TearDown.
        GpUiManager::fireCheckBool = true;
        GpUiManager::timeToSpawnRocket = 0;
        auto* l = object("Launcher", {0, 1, 0});
        auto* spawn = object("Spawn", {0, 0, 0.5f}, "Untagged", 0, l);
        launcher = l->addComponent<LauncherMechanics_Handler>();
        launcher->rocketSpawn_Point = &spawn->transform();
        launcher->rocket = projectile("RocketTemplate", "rocket");
        launcher->plasticBomb = projectile("BombTemplate", "plasticbomb");
        // Both events go into one list, so a test can check their order as well as their content.
        subs.add(HomingMissile_Launcher::RocketFired,
                 [this](GameObject* e, HomingMissile_Launcher*) { heard.push_back("rocket " + e->name()); });
        subs.add(HomingMissile_Launcher::plasticBombFiredEvent,
                 [this](GameObject* e, HomingMissile_Launcher*, float a) {
                     heard.push_back("bomb " + e->name() + " " + std::to_string(static_cast<int>(a)));
                 });
    }
    void TearDown() override {
        GpUiManager::fireCheckBool = false;
        GpUiManager::timeToSpawnRocket = 0;
    }

    GameObject* projectile(const std::string& name, const std::string& tag) {
        auto* p = object(name, {0, -50, 0}, tag);
        // The template carries the same tag as its copies. It stays inactive so that the counts by
        // tag in the tests cover only what was fired.
        p->setActive(false);
        p->addComponent<engine::SphereCollider>()->setRadius(0.3f);
        body(p, false, false);
        auto* blast = object("Blast", {0, 0, 0}, "Untagged", 0, p);
        blast->setActive(false);
        auto* zone = blast->addComponent<engine::CapsuleCollider>();
        zone->setIsTrigger(true);
        // The blast starts doubly off, with its object inactive and its collider disabled. The
        // test of a bomb at the aim point checks that both have been turned on.
        zone->setEnabled(false);
        auto* m = p->addComponent<HomingMissile_Launcher>();
        m->velocity = 20;
        m->explosion = template_("ExplosionA");
        m->explosionPlasticBomb = template_("ExplosionB");
        return p;
    }
    GameObject* template_(const std::string& name) {
        // SetUp builds two projectiles that ask for the same two explosion names, so a root object
        // that is found is reused instead of duplicated.
        if (auto* o = engine::find("/" + name)) return o;
        auto* o = object(name, {0, -60, 0}, "blast");
        o->setActive(false);
        return o;
    }
    GameObject* aimAt(Vec3 at) { return object("Aim", at, "Target"); }
    GameObject* enemy(Vec3 at) {
        auto* e = object("Criminal", at, "Enemy");
        box(e, {2, 3, 1});
        return e;
    }
    static size_t count(const std::string& tag) { return engine::findWithTag(tag).size(); }

    LauncherMechanics_Handler* launcher = nullptr;
    engine::Subscriptions subs;
    std::vector<std::string> heard;
};

TEST_F(Launcher, EveryPressSpawnsOneProjectileThatLivesThreeSeconds) {
    // Far beyond the 60 units a projectile covers in three seconds, so age and not arrival ends
    // the flight.
    aimAt({0, 1, 1000});
    launcher->rocketLauncher_Clicked();
    h.runFor(0.1);
    launcher->rocketLauncher_Clicked();
    h.runFor(0.05);
    EXPECT_EQ(count("rocket"), 2u);
    h.runFor(2.8);  // 2.95 s after the first
    EXPECT_EQ(count("rocket"), 2u);
    // Now 3.05 s after the first press but 2.95 s after the second, so just one has expired. The
    // last step takes the second to 3.05 s.
    h.runFor(0.1);
    EXPECT_EQ(count("rocket"), 1u);
    h.runFor(0.1);
    EXPECT_EQ(count("rocket"), 0u);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Launcher, TheExplosionIsChosenWhenTheRocketHits) {
    aimAt({0, 1, 12});
    enemy({0, 1, 6});
    launcher->rocketLauncher_Clicked();
    h.step();
    GpUiManager::fireCheckBool = false;  // switched to bombs while the rocket flies
    // The enemy is at most 5.5 units from the spawn point, under 0.3 s of flight, so the hit falls
    // well within this wait.
    h.runFor(0.6);
    EXPECT_EQ(heard, (std::vector<std::string>{"rocket Criminal"}));
    EXPECT_EQ(count("blast"), 1u);
    // Only the start of the name is compared, so a suffix on the copy's name does not matter.
    // ExplosionB shows that the flag was read at the hit, not at the press.
    EXPECT_EQ(engine::findWithTag("blast")[0]->name().find("ExplosionB"), 0u);
    h.runFor(2.1);
    EXPECT_EQ(count("blast"), 0u);  // an explosion lasts two seconds
}

TEST_F(Launcher, ARocketAtTheAimPointVanishesQuietly) {
    aimAt({0, 1, 4});
    launcher->rocketLauncher_Clicked();
    // The aim point is 3.5 units from the spawn point, or 0.175 s away. The rocket is still flying
    // at 0.1 s and has gone by 0.4 s.
    h.runFor(0.1);
    EXPECT_EQ(count("rocket"), 1u);
    h.runFor(0.3);
    EXPECT_EQ(count("rocket"), 0u);
    EXPECT_EQ(count("blast"), 0u);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Launcher, WithoutAnAimPointProjectilesFlyStraightOn) {
    launcher->rocketLauncher_Clicked();
    h.runFor(0.5);
    auto rockets = engine::findWithTag("rocket");
    ASSERT_EQ(rockets.size(), 1u);
    // Expected at 0.5 + 10 = 10.5. The tolerance of 0.7 allows for about 0.035 s of flight, a few
    // frames of start delay.
    EXPECT_NEAR(rockets[0]->transform().position().z, 0.5f + 20 * 0.5f, 0.7f);
}

TEST_F(Launcher, ABombOnAnEnemyReportsItsDamageAndBlowsUp) {
    GpUiManager::fireCheckBool = false;
    aimAt({0, 1, 12});
    auto* e = enemy({0, 1, 6});
    auto* zone = object("Reach", {0, 0, 0}, "Enemy", 0, e);
    // The trigger zone is 4 deep against the body's 1 and shares its centre, so it sticks out
    // towards the launcher.
    box(zone, {4, 4, 4}, true);
    launcher->rocketLauncher_Clicked();
    h.runFor(0.6);
    // The bomb enters the enemy's reach first, then strikes its body.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "bomb Reach 200");
    // Striking the body raises RocketFired even for a bomb, hence the word rocket. Its place in
    // the list is left open because further reports may come between.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "rocket Criminal"), heard.end())
        << ::testing::PrintToString(heard);
    auto bombs = engine::findWithTag("plasticbomb");
    // The bomb is still there after the hit, because the blast is its own child and would vanish
    // with it.
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_TRUE(bombs[0]->transform().child(0)->gameObject().activeSelf());
    EXPECT_FALSE(HomingMissile_Launcher::stopMove);
}

TEST_F(Launcher, ABombAtTheAimPointGoesOffAndIsGoneShortlyAfter) {
    GpUiManager::fireCheckBool = false;
    aimAt({0, 1, 4});
    launcher->rocketLauncher_Clicked();
    // Arrival takes 0.175 s, so at 0.3 s the blast is on, and by 0.75 s the bomb has been removed.
    h.runFor(0.3);
    auto bombs = engine::findWithTag("plasticbomb");
    ASSERT_EQ(bombs.size(), 1u);
    auto& blast = bombs[0]->transform().child(0)->gameObject();
    EXPECT_TRUE(blast.activeSelf());
    EXPECT_TRUE(blast.getComponent<engine::CapsuleCollider>()->enabled());
    h.runFor(0.45);
    EXPECT_EQ(count("plasticbomb"), 0u);
    EXPECT_TRUE(heard.empty());
}

// Builds a gun at height 1 with its muzzle ahead on z, and all effects off. Targets from put()
// stand at the same height straight in front of it, so the one nearest on z is what the gun sees.
class Minigun : public robottest::RobotTest {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        auto* g = object("Gun", {0, 1, 0});
        object("Muzzle", {0, 0, 20}, "Untagged", 0, g);
        auto* barrel = object("Barrel", {0, 0, 1}, "Untagged", 0, g);
        flash = object("Flash", {0, 0, 0}, "Untagged", 0, barrel);
        flash->setActive(false);
        auto* tracerObj = object("Tracer", {0, 0, 1}, "Untagged", 0, g);
        tracer = tracerObj->addComponent<engine::ParticleEmitter>();
        tracer->emitting = false;
        gun = g->addComponent<MiniGun_FireScript_Handler>();
        gun->startPosition = &g->transform();
        gun->miniGun_FrontSideRotator = barrel;
        gun->bulletTracer = tracerObj;
        subs.add(MiniGun_FireScript_Handler::GunBulletsFired, [this](GameObject*) { ++reports; });
    }
    GameObject* put(const std::string& name, const std::string& tag, float z) {
        auto* o = object(name, {0, 1, z}, tag);
        box(o, {2, 2, 1});
        return o;
    }
    bool effectsOn() const { return gun->firing && tracer->emitting && flash->activeSelf(); }
    // Not the opposite of effectsOn(): if only some of the three effects are on, both return
    // false, so a half-switched gun fails either check.
    bool effectsOff() const { return !gun->firing && !tracer->emitting && !flash->activeSelf(); }

    MiniGun_FireScript_Handler* gun = nullptr;
    engine::ParticleEmitter* tracer = nullptr;
    GameObject* flash = nullptr;
    engine::Subscriptions subs;
    int reports = 0;
};

TEST_F(Minigun, FiringAtNothingShowsEffectsAndReportsNoone) {
    // The wall is in the line of fire but has no enemy tag, so effects run and nothing is
    // reported.
    put("Wall", "Untagged", 10);
    h.step(3);
    gun->fireButton_State(true);
    h.step();
    EXPECT_TRUE(effectsOn());
    h.runFor(1.0);
    EXPECT_TRUE(effectsOn());
    gun->fireButton_State(false);
    h.step();
    EXPECT_TRUE(effectsOff());
    EXPECT_EQ(reports, 0);
}

TEST_F(Minigun, ALockedEnemyIsReportedEveryFrameEvenWithTheButtonUp) {
    put("Criminal", "Enemy", 10);
    // A lock takes about half a second of steady sight: not yet at 0.45 s, done by 0.55 s.
    h.runFor(0.45);
    EXPECT_FALSE(gun->locked());
    EXPECT_EQ(reports, 0);
    h.runFor(0.1);
    ASSERT_TRUE(gun->locked());
    // Reports may already have come between the lock and this point, so counting restarts to
    // compare ten frames with ten reports.
    reports = 0;
    h.step(10);
    EXPECT_EQ(reports, 10);
    EXPECT_TRUE(effectsOff());
}

TEST_F(Minigun, LookingAwayDuringTheLockCallsItOff) {
    auto* enemy = put("Criminal", "Enemy", 10);
    h.runFor(0.3);
    // At z 5 the wall hides the enemy at z 10. One step of blocked sight must be enough to drop
    // the lock in progress.
    auto* wall = put("Wall", "Untagged", 5);
    h.step();
    engine::Destroy(wall);
    h.step();
    h.runFor(0.3);  // 0.5 s after the first lock began, but only 0.3 s after the second
    EXPECT_FALSE(gun->locked());
    // About 0.6 s of unbroken sight since the wall went, so the second lock has had time to
    // finish.
    h.runFor(0.3);
    EXPECT_TRUE(gun->locked());
    (void)enemy;
}

}  // namespace
