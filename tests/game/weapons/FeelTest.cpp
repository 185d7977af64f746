/*
 * Checks what a shot does to the view and to the drawn gun: camera kick, climbing recoil, roll,
 * ejected shells, muzzle flash and shading. Each test builds a weapon with gun(), usually through
 * a callback that sets its fields, then writes inputs into w->situation and either calls
 * WeaponKick() directly or advances time with h.step() and runFor(). Results are read back from
 * the weapon, from the situation that collects the recoil, and from scene objects. Since the kick
 * may differ between shots, tests compare it with a range or divide it out.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/weapons/WeaponFixture.h"

using weapontest::WeaponTest;

namespace {

struct KickCase {
    const char* name;
    bool zoomed, crouched, moving, thirdPerson;
    // The lower bound is three quarters of the upper in each first-person row, for example 0.75 *
    // 24.5 = 18.375 when standing. The third-person row leaves both at 0, and the test does not
    // read them there.
    float upLow, upHigh;  // degrees before the camera's 0.1 blend
};

class Kick : public WeaponTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(Kick, EachShotKicksTheCameraUpByItsRange) {
    auto& c = GetParam();
    gun([](WeaponBehavior& g) { g.useViewClimb = true; });
    auto& s = w->situation;
    s.zoomed = c.zoomed;
    s.crouched = c.crouched;
    s.moving = c.moving;
    s.thirdPerson = c.thirdPerson;
    for (int shot = 0; shot < 20; ++shot) {
        w->WeaponKick();
        float up = w->lastKick().x;
        if (c.thirdPerson) {
            EXPECT_EQ(up, 0);
        } else {
            EXPECT_GE(up, c.upLow - 1e-4f);
            EXPECT_LE(up, c.upHigh + 1e-4f);
        }
    }
    if (c.thirdPerson) {
        EXPECT_EQ(s.recoilX, 0);
        EXPECT_EQ(s.recoilY, 0);
        EXPECT_EQ(cam->transform().localRotation(), engine::Quat::identity());
    } else {
        EXPECT_GT(s.recoilY, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, Kick,
                         ::testing::Values(KickCase{"Zoomed", true, false, false, false, 10.5f, 14},
                                           KickCase{"Standing", false, false, false, false, 18.375f, 24.5f},
                                           KickCase{"CrouchedMoving", false, true, true, false, 28.875f,
                                                    38.5f},
                                           KickCase{"ThirdPerson", false, false, false, true, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WeaponTest, ViewClimbWithoutRecoilIncreaseIsTheSameEveryShot) {
    gun([](WeaponBehavior& g) {
        g.useViewClimb = true;
        g.viewClimbUp = 2;
    });
    float expected = 0;
    for (int shot = 0; shot < 12; ++shot) {
        float before = w->situation.recoilY;
        w->WeaponKick();
        float added = w->situation.recoilY - before;
        // The climb is the kick times 0.125 times viewClimbUp: a kick of 20 adds 20 * 0.125 * 2 =
        // 5. What stays the same from shot to shot is this ratio, not the amount added.
        EXPECT_NEAR(added, w->lastKick().x * 0.125f * 2, 1e-4f) << shot;
        expected += added;
    }
    EXPECT_NEAR(w->situation.recoilY, expected, 1e-3f);
}

TEST_F(WeaponTest, ViewClimbWithRecoilIncreaseGrowsAfterTheFirstShots) {
    gun([](WeaponBehavior& g) {
        g.useViewClimb = true;
        g.useRecoilIncrease = true;
        g.shotsBeforeRecoil = 4;
        g.kickUp = 4;
        g.kickSide = 0;
        g.bulletsPerClip = g.bulletsLeft = 100;
    });
    // Shots in a row: the growth factor is 1.2 for the first four, then (n - 3) ^ (1.2 / 1.75).
    std::vector<float> perDegree;
    int before = w->bulletsLeft;
    w->situation.fireHold = true;
    for (int i = 0; i < 120 && perDegree.size() < 8; ++i) {
        float y = w->situation.recoilY;
        h.step();
        // A change in bulletsLeft marks a shot in this step. Dividing the climb by that shot's
        // kick removes its strength, so the growth factors can be compared; this relies on at most
        // one shot per step.
        if (w->bulletsLeft != before) perDegree.push_back((w->situation.recoilY - y) / w->lastKick().x);
        before = w->bulletsLeft;
    }
    ASSERT_EQ(perDegree.size(), 8u);
    for (int n = 0; n < 8; ++n) {
        int justFired = n;  // counted after the kick of the shot
        // n = 4 still gives 1.2, so 1.2 / 6 * 0.125 = 0.025 per degree. n = 5 gives 2 ^ (1.2 /
        // 1.75), about 1.61, so about 0.034.
        float d = justFired > 4 ? std::pow(static_cast<float>(justFired - 4 + 1), 1.2f / 1.75f) : 1.2f;
        EXPECT_NEAR(perDegree[n], d / 6 * 0.125f, 1e-4f) << "shot " << n;
    }
}

TEST_F(WeaponTest, TheWeaponRollsWhileStrafingUnlessRollIsOff) {
    for (bool roll : {true, false}) {
        gun([&](WeaponBehavior& g) { g.doWeaponRoll = roll; });
        w->situation.inputX = 1;
        w->situation.moving = true;
        runFor(0.5);
        float z = w->weaponMesh->transform().localEulerAngles().z;
        // Turns the angle into a signed one: 350 becomes -10, so a small roll to the right reads
        // as negative instead of nearly a full turn.
        float signedZ = z > 180 ? z - 360 : z;
        if (roll)
            EXPECT_LT(signedZ, -0.5f) << "strafing right rolls the weapon";
        else
            EXPECT_NEAR(signedZ, 0, 1e-3f);
        w->gameObject().setActive(false);
    }
}

struct ShellCase {
    const char* name;
    bool thirdPerson;
    engine::Vec3 scale, expected;
};

class Shells : public WeaponTest, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(Shells, AShellLeavesInTheFrameOfTheShot) {
    auto& c = GetParam();
    gun([&](WeaponBehavior& g) {
        g.spawnShell = true;
        g.shellEjectDelay = 0;
        g.shellScale = c.scale;
        g.shellDuration = 1;
        // The trigger stays held through the later runFor(1.2), so automatic fire would eject more
        // shells and the final count of 0 could not hold.
        g.semiAuto = true;
    });
    w->situation.thirdPerson = c.thirdPerson;
    w->situation.fireHold = true;
    int before = w->bulletsLeft;
    for (int i = 0; i < 10 && w->bulletsLeft == before; ++i) {
        // No shot has happened yet whenever this runs, so a live shell here would have left too
        // early. With a zero delay the shell must then appear in the very step that spends the
        // round.
        EXPECT_EQ(pool->liveCount(kShell), 0);
        h.step();
    }
    ASSERT_EQ(w->bulletsLeft, before - 1);
    ASSERT_EQ(pool->liveCount(kShell), 1);
    engine::GameObject* live = nullptr;
    auto& parent = w->gameObject().transform();
    for (int i = 0; i < parent.childCount(); ++i)
        if (parent.child(i)->gameObject().name() == "Shell") live = &parent.child(i)->gameObject();
    ASSERT_NE(live, nullptr) << "the shell is parented beside the ejection point";
    auto s = live->transform().localScale();
    EXPECT_NEAR(s.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-4f);
    auto* rb = live->getComponent<engine::Rigidbody>();
    EXPECT_GT(rb->velocity().x, 0) << "thrown out to the right";
    runFor(1.2);
    EXPECT_EQ(pool->liveCount(kShell), 0) << "back in the pool after its duration";
}

// In third person no single factor links scale to result: 1 becomes 2, but 4 becomes 3.
INSTANTIATE_TEST_SUITE_P(Views, Shells,
                         ::testing::Values(ShellCase{"FirstPerson", false, {1, 1, 1}, {1, 1, 1}},
                                           ShellCase{"ThirdPersonSmall", true, {1, 1, 1}, {2, 2, 2}},
                                           ShellCase{"ThirdPersonLarge", true, {4, 4, 4}, {3, 3, 3}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WeaponTest, TheMuzzleFlashShowsAndFadesOut) {
    gun([](WeaponBehavior& g) { g.semiAuto = true; });
    auto& flash = w->muzzleFlash->gameObject();
    auto* glow = flash.addComponent<engine::MeshRenderer>();
    EXPECT_FALSE(flash.activeSelf());
    holdFire(1.0 / 60);
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_GT(w->muzzleFlashAlpha(), 0.3f);
    float shown = glow->tint.a;
    EXPECT_FLOAT_EQ(shown, w->muzzleFlashAlpha()) << "the renderer draws the flash at its alpha";
    // 0.05 s at 3.5 alpha a second takes off about 0.175, more than the 0.1 asked for below.
    runFor(0.05);
    EXPECT_LT(glow->tint.a, shown - 0.1f) << "the drawn flash fades with it";
    EXPECT_FLOAT_EQ(glow->tint.a, w->muzzleFlashAlpha());
    runFor(0.15);
    EXPECT_FALSE(flash.activeSelf()) << "3.5 alpha a second fades 0.5 in under 0.15 s";
    EXPECT_EQ(tracer->visible(), true);
}

// Under a roof the sun does not reach the view: the gun darkens toward the switcher's shade
// colour, and comes back to white in the open; guns that do not shade stay white.
TEST_F(WeaponTest, AGunInTheShadeDarkensTowardTheShadeColour) {
    struct Row {
        const char* what;
        bool shadeWeapon, roof;
        float red;  // the model's tint after a second
    };
    const Row rows[] = {
        {"under a roof", true, true, 0.5f}, {"in the open", true, false, 1}, {"not shading", false, true, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        engine::GameObject* roof = nullptr;
        if (r.roof) {
            // The sun direction leans 0.3 along x and 0.2 along z per unit of height, so a ray
            // rising 5 units drifts 1.5 and 1, well inside a roof this wide.
            roof = object("Roof", {0, 5, 0});
            box(roof, {20, 0.5f, 20});
        }
        gun([&](WeaponBehavior& g) { g.shadeWeapon = r.shadeWeapon; });
        auto* model = w->weaponMesh->addComponent<engine::MeshRenderer>();
        w->situation.haveSun = true;
        w->situation.toSun = engine::Vec3{0.3f, 1, 0.2f}.normalized();
        w->situation.shadeColor = {0.5f, 0.5f, 0.6f, 1};
        runFor(1.0);
        EXPECT_NEAR(model->tint.r, r.red, 0.02f);
        EXPECT_FLOAT_EQ(model->tint.a, 1);
        w->gameObject().setActive(false);
        // The rows share one scene, so a roof left active would shade the next row's gun as well.
        if (roof) roof->setActive(false);
    }
}

}  // namespace
