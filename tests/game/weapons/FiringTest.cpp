/*
 * Tests when shots happen and what they hit: the rhythm of held fire, the audio sources used, the
 * counter text, and damage and effects by target. A test sets fireHold or calls holdFire(); the
 * timing tests recognise a shot by bulletsLeft changing across one h.step(), so they store the
 * count again after every step. Targets log the damage they take in taken, while effects counts
 * the impacts and marks shown; together they separate what was hurt from what was drawn.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "tests/game/weapons/WeaponFixture.h"

using weapontest::WeaponTest;

namespace {

struct Rate {
    double fps;
};

class FireSchedule : public WeaponTest, public ::testing::WithParamInterface<Rate> {};

// Held automatic fire keeps the audio clock's rhythm, not the frame rate's.
TEST_P(FireSchedule, HeldFireFollowsTheAudioClock) {
    gun([](WeaponBehavior& g) {
        // Three seconds at about 10 shots a second use some 31 rounds, so 200 keep a reload from
        // breaking the rhythm.
        g.bulletsPerClip = g.bulletsLeft = 200;
        g.ammo = 0;
    });
    double dt = 1.0 / GetParam().fps;
    std::vector<double> soundTimes;
    int before = w->bulletsLeft;
    w->situation.fireHold = true;
    for (double t = 0; t < 3.0; t += dt) {
        h.step(1, dt);
        // The weapon's own fire time is recorded, because the step in which a shot shows up falls
        // on a multiple of dt: at 24 fps steps are 0.042 s long and do not divide a gap of about
        // 0.097 s evenly.
        if (w->bulletsLeft != before) soundTimes.push_back(w->lastFireTime());
        before = w->bulletsLeft;
    }
    ASSERT_GE(soundTimes.size(), 20u);
    // Every shot sound lands on the even rhythm, however the frames fall.
    for (size_t i = 1; i < soundTimes.size(); ++i)
        ASSERT_NEAR(soundTimes[i] - soundTimes[i - 1], w->fireRate, 1e-4)
            << GetParam().fps << " fps, shot " << i;
    // n sounds enclose n - 1 gaps: 31 sounds span 30 gaps, about 2.91 s at 10.3 a second.
    double perSecond = (soundTimes.size() - 1) / (soundTimes.back() - soundTimes.front());
    EXPECT_NEAR(perSecond, 10.3, 0.05) << GetParam().fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FireSchedule, ::testing::Values(Rate{30}, Rate{60}, Rate{144}, Rate{24}),
                         [](const auto& i) { return std::to_string(static_cast<int>(i.param.fps)) + "fps"; });

TEST_F(WeaponTest, ShotSoundsAlternateBetweenTheTwoAutomaticSources) {
    gun();
    auto sources = w->gameObject().getComponents<engine::AudioSource>();
    w->situation.fireHold = true;
    std::vector<int> playedOn;
    int before = w->bulletsLeft;
    for (int i = 0; i < 40 && playedOn.size() < 4; ++i) {
        // Read before the step, since firing moves the index on to the source for the following
        // shot.
        int next = w->autoFireSourceNext();
        h.step(1, 1.0 / 60);
        if (w->bulletsLeft != before) {
            playedOn.push_back(next);
            EXPECT_TRUE(sources[next]->hasVoices()) << "shot " << playedOn.size();
        }
        before = w->bulletsLeft;
    }
    EXPECT_EQ(playedOn, (std::vector<int>{0, 2, 0, 2}));
}

// After a pause the schedule starts again at the present: one shot, then the usual gap.
TEST_F(WeaponTest, APauseRestartsTheScheduleWithoutCatchUpShots) {
    gun([](WeaponBehavior& g) { g.bulletsPerClip = g.bulletsLeft = 200; });
    for (double pause : {0.15, 0.5, 2.0}) {
        holdFire(0.5);
        runFor(pause);
        std::vector<double> shotTimes;
        int before = w->bulletsLeft;
        w->situation.fireHold = true;
        for (int i = 0; i < 30; ++i) {
            h.step(1, 1.0 / 60);
            if (w->bulletsLeft != before) shotTimes.push_back(engine::Time::audioTime());
            before = w->bulletsLeft;
        }
        w->situation.fireHold = false;
        ASSERT_GE(shotTimes.size(), 3u) << pause;
        // Shots are seen on whole steps of 1/60 s, so a gap near 0.097 s shows as 5 or 6 steps.
        // Five are 0.083 s and pass the floor of about 0.078 s, while a catch-up shot one step
        // later would be 0.017 s and fail.
        for (size_t i = 1; i < shotTimes.size(); ++i)
            EXPECT_GT(shotTimes[i] - shotTimes[i - 1], 0.8 * w->fireRate - 1e-6)
                << "pause " << pause << " shot " << i;
        runFor(0.3);
    }
}

TEST_F(WeaponTest, TheCounterTextFollowsEveryShot) {
    std::vector<std::string> texts;
    engine::Subscriptions subs;
    subs.add(WeaponBehavior::UpdateBulletsCount, [&](std::string t) { texts.push_back(t); });
    gun();
    texts.clear();
    w->situation.fireHold = true;
    for (int i = 0; i < 30 && w->bulletsLeft == 30; ++i) h.step();
    w->situation.fireHold = false;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "29/30");
}

TEST_F(WeaponTest, EveryPelletDamagesButOneImpactShows) {
    auto* enemy = target(6, 13, "Enemy", {4, 4, 0.5f});
    gun([](WeaponBehavior& g) {
        g.projectileCount = 8;
        g.shotSpread = 0.05f;
        g.semiAuto = true;
        g.damage = 7;
    });
    int impacts = effects->impactsShown();
    holdFire(0.1);
    // One entry of 7 per pellet: the damage is neither summed into 56 nor split among the eight.
    EXPECT_EQ(enemy->taken, std::vector<float>(8, 7.0f));
    EXPECT_EQ(effects->impactsShown() - impacts, 1);
    EXPECT_EQ(effects->marksShown(), 0);
}

TEST_F(WeaponTest, AShotThroughWaterHitsWhatIsBelowAndShowsOnlyTheSplash) {
    target(4, 18, "Water", {4, 4, 0.2f});
    auto* enemy = target(8, 13, "Enemy", {4, 4, 0.5f});
    gun([](WeaponBehavior& g) { g.semiAuto = true; });
    holdFire(0.1);
    // Layer 13 alone gives an impact but no mark, as in the Character row of HitsByLayer, so a
    // total of one impact means the enemy's own was held back.
    EXPECT_EQ(enemy->taken, std::vector<float>{10.0f});
    EXPECT_EQ(effects->impactsShown(), 1);  // the water's
    EXPECT_EQ(effects->marksShown(), 1);
}

struct HitCase {
    const char* name;
    int layer;
    const char* tag;
    int damaged, impacts, marks;
};

class HitsByLayer : public WeaponTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitsByLayer, DamageAndEffectsDependOnLayerAndTag) {
    auto& c = GetParam();
    auto* t = target(5, c.layer, c.tag);
    auto* prop = c.layer <= 1 ? t->gameObject().addComponent<kits::DamageableProp>() : nullptr;
    // 1000 hit points outlast the shot, so the prop survives and a value below 1000 proves that
    // damage arrived.
    if (prop) prop->hitPoints = 1000;
    gun([](WeaponBehavior& g) { g.semiAuto = true; });
    holdFire(0.1);
    // Props carry both the logging target and DamageableProp; an expected sum of 1 means the shot
    // counts once, not on both.
    int damaged = static_cast<int>(t->taken.size()) + (prop && prop->hitPoints < 1000 ? 1 : 0);
    EXPECT_EQ(damaged, c.damaged);
    EXPECT_EQ(effects->impactsShown(), c.impacts);
    EXPECT_EQ(effects->marksShown(), c.marks);
    EXPECT_EQ(w->situation.hitTimeUpdates, c.damaged);
}

INSTANTIATE_TEST_SUITE_P(Targets, HitsByLayer,
                         ::testing::Values(HitCase{"Character", 13, "Enemy", 1, 1, 0},
                                           HitCase{"Flesh", 13, "Flesh", 1, 1, 0},
                                           HitCase{"BreakableProp", 1, "Untagged", 1, 1, 1},
                                           HitCase{"ExplosiveProp", 0, "Untagged", 1, 1, 1},
                                           HitCase{"Wall", 5, "Untagged", 0, 1, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WeaponTest, AnOffHandBlowOnAnEmptyGunGoesThroughWithoutTakingACartridge) {
    auto* enemy = target(1.2f);
    std::vector<std::string> texts;
    engine::Subscriptions subs;
    subs.add(WeaponBehavior::UpdateBulletsCount, [&](std::string t) { texts.push_back(t); });
    gun([](WeaponBehavior& g) {
        g.offhandMeleeAttack = true;
        g.bulletsLeft = 0;
        g.ammo = 0;
    });
    texts.clear();
    w->situation.meleePress = true;
    h.step();
    w->situation.meleePress = false;
    runFor(0.3);
    EXPECT_EQ(enemy->taken, std::vector<float>{100.0f});
    EXPECT_EQ(w->bulletsLeft, 0);
    EXPECT_TRUE(texts.empty());
}

TEST_F(WeaponTest, AnEmptyGunWithNoReserveClicksOncePerPress) {
    gun([](WeaponBehavior& g) {
        g.bulletsLeft = 0;
        g.ammo = 0;
    });
    auto* other = w->gameObject().getComponents<engine::AudioSource>()[1];
    for (int press = 0; press < 2; ++press) {
        other->stop();
        w->situation.fireHold = true;
        h.step();
        EXPECT_TRUE(other->hasVoices()) << press;
        // Silences the press's own click, so voices found after 0.3 s with the trigger still down
        // must come from another click.
        other->stop();
        runFor(0.3);
        EXPECT_FALSE(other->hasVoices()) << "a second click during press " << press;
        w->situation.fireHold = false;
        // The gun needs a step with the trigger up to take the next pass as a new press.
        h.step();
    }
}

}  // namespace
