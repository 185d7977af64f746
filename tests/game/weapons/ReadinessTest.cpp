/*
 * Follows a weapon through the states that decide whether and how it fires: reloading, getting
 * ready, sprinting, fire modes and a held draw. Tests set fields through gun(), raise an input
 * flag in w->situation for a step or longer, and then let time pass, often in amounts placed just
 * before and just after a deadline. holdFire() returns the number of shots fired, which the burst,
 * semi-automatic and readiness tests compare directly.
 */
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/game/weapons/WeaponFixture.h"

using weapontest::WeaponTest;

namespace {

TEST_F(WeaponTest, AnEmptyMagazineReloadsWhatTheReserveHolds) {
    std::vector<std::string> texts;
    engine::Subscriptions subs;
    subs.add(WeaponBehavior::UpdateBulletsCount, [&](std::string t) { texts.push_back(t); });
    // The second argument is how long the gun is left to run first: 1.9 s ends just short of the
    // two seconds, and the next 0.2 s cross them.
    gun(
        [](WeaponBehavior& g) {
            g.bulletsLeft = 0;
            g.ammo = 20;
        },
        1.9);
    EXPECT_FALSE(w->reloading) << "no reload in the weapon's first two seconds";
    runFor(0.2);
    EXPECT_TRUE(w->reloading);
    // The reload begins at about 2 s and takes 1.75 s, ending near 3.75 s: the checks at 3.1 s and
    // 4.1 s fall on either side.
    runFor(1.0);
    EXPECT_EQ(w->bulletsLeft, 0) << "filled before the reload time";
    runFor(1.0);
    EXPECT_FALSE(w->reloading);
    // The magazine has room for 30, but the reserve caps the load at 20.
    EXPECT_EQ(w->bulletsLeft, 20);
    EXPECT_EQ(w->ammo, 0);
    ASSERT_FALSE(texts.empty());
    // The second number is the magazine size, not the reserve, which is 0 here.
    EXPECT_EQ(texts.back(), "20/30");
}

TEST_F(WeaponTest, ShellsGoInOneAtATimeTheFirstAtOnce) {
    gun([](WeaponBehavior& g) {
        g.bulletsPerClip = 8;
        g.bulletsLeft = 5;
        g.bulletsToReload = 1;
        g.ammo = 20;
    });
    w->situation.reloadPress = true;
    h.step();
    w->situation.reloadPress = false;
    EXPECT_EQ(w->bulletsLeft, 6);
    // Each later shell reloadTime (1.75 s) after the one before; the third starts the last phase.
    struct Step {
        double after;
        int loaded;
        bool reloading;
    };
    // The running totals are 1.7, 1.8, 3.45 and 3.55 s, on either side of the deadlines at 1.75
    // and 3.5 s.
    for (auto s : {Step{1.7, 6, true}, Step{0.1, 7, true}, Step{1.65, 7, true}, Step{0.1, 8, false}}) {
        runFor(s.after);
        EXPECT_EQ(w->bulletsLeft, s.loaded) << "after " << engine::Time::time();
        EXPECT_EQ(w->reloading, s.reloading) << "after " << engine::Time::time();
    }
    EXPECT_EQ(w->ammo, 17);
    h.step();
    EXPECT_TRUE(w->lastReload);
    runFor(1.3);
    EXPECT_FALSE(w->lastReload);
}

struct SprintCase {
    // Half of the 1.75 s reload is 0.875 s, so 0.5 cancels and keeps the 3 rounds, while 1.2
    // completes and fills up to 30.
    double sprintAfter;
    int bulletsAfter;
    bool completedEarly;
};

class SprintDuringReload : public WeaponTest, public ::testing::WithParamInterface<SprintCase> {};

// Sprinting past half the reload time finishes it at once; before that it calls it off.
TEST_P(SprintDuringReload, HalfTheReloadTimeDecides) {
    gun([](WeaponBehavior& g) {
        g.bulletsLeft = 3;
        g.ammo = 60;
    });
    w->situation.reloadPress = true;
    h.step();
    w->situation.reloadPress = false;
    ASSERT_TRUE(w->reloading);
    runFor(GetParam().sprintAfter);
    w->situation.sprintActive = w->situation.moving = true;
    h.step();
    EXPECT_FALSE(w->reloading);
    EXPECT_EQ(w->bulletsLeft, GetParam().bulletsAfter);
    EXPECT_EQ(w->reloadCompletedEarly(), GetParam().completedEarly);
    EXPECT_FALSE(w->canShoot()) << "sprinting while moving leaves the firing pose";
    // Longer than a whole reload, so a timer left running after the cancel would show up as extra
    // rounds.
    runFor(2.0);
    EXPECT_EQ(w->bulletsLeft, GetParam().bulletsAfter) << "the cancelled reload came back";
}

INSTANTIATE_TEST_SUITE_P(Times, SprintDuringReload,
                         ::testing::Values(SprintCase{0.5, 3, false}, SprintCase{1.2, 30, true}));

TEST_F(WeaponTest, ABurstFiresItsShotsOnceAPress) {
    gun([](WeaponBehavior& g) {
        g.burstFire = true;
        g.burstShots = 3;
    });
    EXPECT_EQ(holdFire(1.0), 3);
    // Lets the gun see the trigger released between the two holds; without it the second could
    // pass for a continuation of the first press.
    h.step();
    EXPECT_EQ(holdFire(1.0), 3) << "a new press, a new burst";
}

TEST_F(WeaponTest, SemiAutomaticFiresOnceAPress) {
    gun([](WeaponBehavior& g) { g.semiAuto = true; });
    EXPECT_EQ(holdFire(1.0), 1);
    h.step();
    EXPECT_EQ(holdFire(1.0), 1);
}

struct ModeCase {
    const char* name;
    // burstAndAuto puts burst between the other two modes: semi goes to burst, and burst goes on
    // to auto.
    bool semi, burst, burstAndAuto;
    int pellets;
    bool semiAfter, burstAfter;
    // Alpha lost per second after the switch: at 6.5 a flash of 0.5 lasts about 0.08 s, at 3.5
    // about 0.14 s.
    float flashFade;
};

class FireModeSwitch : public WeaponTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FireModeSwitch, TheModeInputCyclesAndClicks) {
    auto& c = GetParam();
    gun([&](WeaponBehavior& g) {
        g.fireModeSelectable = true;
        g.semiAuto = c.semi;
        g.burstFire = c.burst;
        g.burstAndAuto = c.burstAndAuto;
        g.projectileCount = c.pellets;
    });
    auto* other = w->gameObject().getComponents<engine::AudioSource>()[1];
    other->stop();
    w->situation.fireModePress = true;
    h.step(3);
    EXPECT_EQ(w->semiAuto, c.semiAfter);
    EXPECT_EQ(w->burstFire, c.burstAfter);
    EXPECT_FLOAT_EQ(w->muzzleFlashReduction(), c.flashFade);
    EXPECT_TRUE(other->hasVoices()) << "the switch click";
    w->situation.fireModePress = false;
    h.step();
}

INSTANTIATE_TEST_SUITE_P(Modes, FireModeSwitch,
                         ::testing::Values(ModeCase{"SemiToAuto", true, false, false, 1, false, false, 6.5f},
                                           ModeCase{"AutoToSemi", false, false, false, 1, true, false, 3.5f},
                                           ModeCase{"SemiToBurst", true, false, true, 1, false, true, 6.5f},
                                           ModeCase{"BurstToAuto", false, true, true, 1, false, false, 3.5f},
                                           ModeCase{"PelletsSemiToAuto", true, false, false, 8, false, false,
                                                    2.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

struct DrawCase {
    const char* name;
    bool grenade;
    double hold;
    float holdMult, fuse;  // what the projectile hears; fuse -1: none given
};

class DrawnThrow : public WeaponTest, public ::testing::WithParamInterface<DrawCase> {};

// A bow held half its full draw gives its arrow half the bonus; a grenade's fuse shortens with it.
TEST_P(DrawnThrow, TheDrawSetsWhatTheProjectileGets) {
    auto& c = GetParam();
    gun([&](WeaponBehavior& g) {
        g.fireOnRelease = true;
        g.doReload = false;
        g.ammo = 10;
        g.maxHoldTime = 3;
        g.projectilePoolIndex = kProjectile;
        g.projectileForce = 20;
        g.pullProjectileForce = true;
        g.isGrenade = c.grenade;
        // Set for the bows too, where the expected -1 shows that isGrenade decides whether a fuse
        // is passed on.
        g.fuseTime = 2;
    });
    w->situation.fireHold = true;
    runFor(c.hold);
    // The draw is hold time over maxHoldTime, capped at 1: 1.5 / 3 = 0.5, and 4 s still gives 1.
    EXPECT_NEAR(w->fireHoldMult(), c.holdMult, 0.02f);
    w->situation.fireHold = false;
    runFor(1.2);
    ASSERT_NE(w->lastProjectile(), nullptr);
    auto* p = w->lastProjectile()->getComponent<weapontest::ProjectileLog>();
    EXPECT_NEAR(p->holdMult, c.holdMult, 0.02f);
    EXPECT_NEAR(p->fuse, c.fuse, 0.05f);
    EXPECT_EQ(w->ammo, 9);
    EXPECT_FLOAT_EQ(w->fireHoldMult(), 0) << "the draw starts again from nothing";
    auto* rb = w->lastProjectile()->getComponent<engine::Rigidbody>();
    // Half drawn gives 20 * 0.5 + 1.5 = 11.5, fully drawn 21.5.
    EXPECT_NEAR(rb->velocity().length(), 20 * c.holdMult + 1.5f, 0.5f) << "drawn force plus the minimum";
}

INSTANTIATE_TEST_SUITE_P(Throws, DrawnThrow,
                         ::testing::Values(DrawCase{"BowHalfDrawn", false, 1.5, 0.5f, -1},
                                           DrawCase{"BowFullyDrawn", false, 4.0, 1.0f, -1},
                                           DrawCase{"GrenadeHalfDrawn", true, 1.5, 0.5f, 1.2f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WeaponTest, NoShotWhileDrawingOrSprinting) {
    gun();
    // Starts the ready time again, so that the hold that follows falls inside it.
    w->InitializeWeapon();
    EXPECT_EQ(holdFire(0.5), 0) << "inside the ready time";
    runFor(0.2);
    w->situation.sprintActive = w->situation.moving = true;
    h.step();
    w->situation.fireHold = true;
    // The sprint ends here while moving stays true, so what holds fire back next is the recovery
    // time and not the sprint itself.
    w->situation.sprintActive = false;
    EXPECT_EQ(holdFire(0.3), 0) << "inside the recovery time after sprinting";
    EXPECT_GT(holdFire(0.5), 0);
}

}  // namespace
