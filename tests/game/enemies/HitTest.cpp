/*
 * Checks how enemies take harm: blows, fire and bombs on melee enemies, then blow zones, direct
 * damage and gunshots on kit characters. Tests bring a trigger or a shot to the target, step the
 * engine, and compare counters, hit points and kill events with the expected values. Where a table
 * is run inside one test, the rows share a fixture, so counters are cleared or the old objects
 * destroyed and a step run before the next row.
 */
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/enemies/HitGenericNPC.h"
#include "game/enemies/NPCAttack.h"
#include "game/robot/HeroControllerExtension.h"
#include "kits/firstperson/CharacterDamage.h"
#include "tests/game/enemies/EnemyFixture.h"

using engine::Vec3;

namespace {

// Counts deaths through the enemies' static kill event, so a test sees a kill as the rest of the
// game does.
class Blows : public enemytest::EnemyTest {
  protected:
    Blows() {
        subs.add(EnemyAI::EnemyKilled, [this] { ++kills; });
    }
    engine::Subscriptions subs;
    int kills = 0;
};

// After a blow the receiver ignores further ones for a time. The rows bracket that time: a second
// blow after 0.9 s is still swallowed, one after 1.1 s counts and kills.
TEST_F(Blows, TheSecondBlowKillsOnlyAfterTheReceiverReArms) {
    struct Row {
        double gap;  // seconds between the first and the second blow
        int killsAfterSecond;
    };
    const Row rows[] = {{0.3, 0}, {0.9, 0}, {1.1, 1}, {2.5, 1}};
    for (const auto& r : rows) {
        kills = 0;
        auto* ai = enemy({0, 0, 0}, {});
        step();
        strike(*ai);
        EXPECT_EQ(receiver(*ai)->count, 1);
        // Part of the gap is used up by the strikes themselves, so a gap of 0.3 waits 0.22 s here
        // and one of 1.1 waits 1.02 s.
        h.runFor(r.gap - 0.08);  // the blow landed in the first of the strike's three steps
        if (r.gap < 1) {
            EXPECT_EQ(showing(*ai), "hit");  // the reaction clip, not a death
        }
        strike(*ai);
        EXPECT_EQ(kills, r.killsAfterSecond) << "gap " << r.gap;
        // A swallowed blow is not counted at all: the count stays at 1 rather than reaching 2
        // without a death.
        EXPECT_EQ(receiver(*ai)->count, r.killsAfterSecond ? 2 : 1) << "gap " << r.gap;
        // Destroying the root takes the body and its children along; the step clears the spot
        // before the next enemy is built there.
        engine::Destroy(&ai->transform().parent()->gameObject());
        step();
    }
}

TEST_F(Blows, TheKillingBlowThrowsTheBody) {
    auto* ai = enemy({0, 0, 0}, {});
    step();
    strike(*ai);
    // Longer than the re-arm time, so the next strike is the second counted blow and kills.
    h.runFor(1.1);
    strike(*ai);
    ASSERT_EQ(kills, 1);
    h.runFor(0.5);
    Vec3 p = ai->transform().position();
    // The enemy started at the origin, so the sum is how far it moved along the ground. The
    // direction is left open, because the fist appears in the middle of the receiver.
    EXPECT_GT(std::abs(p.x) + std::abs(p.z), 0.5f);  // pushed away, by physics
}

TEST_F(Blows, FireKillsAtOnceWithoutCountingAndIsConsumed) {
    auto* ai = enemy({0, 0, 0}, {});
    step();
    engine::GameObject* fire = nullptr;
    // Taking the object over means strike does not remove it, so its absence below is the
    // receiver's doing.
    strike(*ai, "fire", &fire);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(receiver(*ai)->count, 0);
    EXPECT_TRUE(receiver(*ai)->died);
    step();
    EXPECT_FALSE(engine::find("/Fist"));
}

TEST_F(Blows, APlasticBombThatKillsVanishesSoonAfterAndOneThatDoesNotStays) {
    auto* ai = enemy({0, 0, 0}, {});
    step();
    engine::GameObject* first = nullptr;
    strike(*ai, "plasticbomb", &first);
    // Every struck object is created as "Fist"; the new names let the two bombs be looked up
    // apart.
    first->setName("FirstBomb");
    EXPECT_EQ(kills, 0);
    h.runFor(1.1);
    EXPECT_TRUE(engine::find("/FirstBomb"));
    // The first bomb has to leave the receiver, so that the second one makes the contact that
    // kills. It still exists down there, as the last check confirms.
    first->transform().setPosition({0, -40, 0});
    step();
    engine::GameObject* second = nullptr;
    strike(*ai, "plasticbomb", &second);
    second->setName("SecondBomb");
    EXPECT_EQ(kills, 1);
    // The killing bomb is still there after 0.3 s and gone by 0.5 s.
    h.runFor(0.3);
    EXPECT_TRUE(engine::find("/SecondBomb"));
    h.runFor(0.2);
    EXPECT_FALSE(engine::find("/SecondBomb"));
    EXPECT_TRUE(engine::find("/FirstBomb"));
}

TEST_F(Blows, WithNobodyListeningBlowsOnlyPlayTheReaction) {
    // Switched off before the enemy exists. Blows are then still counted, here to 3 and past the
    // two that normally kill, but neither they nor fire bring a death.
    manager->gameObject().setActive(false);
    auto* ai = enemy({0, 0, 0}, {});
    step();
    for (int i = 0; i < 3; ++i) {
        strike(*ai);
        h.runFor(1.1);
    }
    EXPECT_EQ(receiver(*ai)->count, 3);
    EXPECT_FALSE(receiver(*ai)->died);
    engine::GameObject* fire = nullptr;
    strike(*ai, "fire", &fire);
    EXPECT_FALSE(receiver(*ai)->died);
    EXPECT_EQ(kills, 0);
}

// Kit characters have a kill event of their own, and damage meant for the robot arrives as an
// event carrying the amount.
class Characters : public enemytest::EnemyTest {
  protected:
    Characters() {
        subs.add(kits::CharacterDamage::EnemyKilled, [this] { ++kills; });
        subs.add(NPCAttack::ConsumePlayerHealth, [this](float d) { taken.push_back(d); });
    }
    // A target with a capsule, a body and hit points but no AI or weapon, so what happens to it
    // comes from the test.
    kits::CharacterDamage* shooterBody(Vec3 at, int layer, float hp = 100) {
        auto* o = object("Shooter", at, "Enemy", layer);
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.35f);
        c->setHeight(1.8f);
        c->setCenter({0, 0.9f, 0});
        body(o, true, false);
        auto* d = o->addComponent<kits::CharacterDamage>();
        d->hitPoints = hp;
        return d;
    }
    engine::Subscriptions subs;
    int kills = 0;
    std::vector<float> taken;
};

TEST_F(Characters, TheGenericBlowZoneHurtsOnlyCharactersOnTheirLayer) {
    struct Row {
        int layer;
        const char* tag;
        float hpAfter;
    };
    // Layer and tag must both fit: layer 13 with "Enemy" loses 15 of 100, and either one alone
    // loses nothing.
    const Row rows[] = {
        {13, "Enemy", 85}, {0, "Enemy", 100}, {11, "Enemy", 100}, {12, "Enemy", 100}, {13, "Untagged", 100}};
    player({0, 0, -20});
    auto* zoneObj = object("Zone", {0, 0, 0});
    box(zoneObj, {2, 2, 2}, true);
    zoneObj->addComponent<HitGenericNPC>();
    step();
    for (const auto& r : rows) {
        // Built ten units away and given its tag there, so the contact begins with the final layer
        // and tag once it is moved in.
        auto* d = shooterBody({0, 0, 10}, r.layer);
        d->gameObject().setTag(r.tag);
        step();
        d->transform().setPosition({0, 0, 0});
        // Two steps inside the zone still cost a single 15: staying in contact does not repeat the
        // blow.
        step(2);
        EXPECT_FLOAT_EQ(d->hitPoints, r.hpAfter) << "layer " << r.layer << " tag " << r.tag;
        engine::Destroy(&d->gameObject());
        step();
    }
}

TEST_F(Characters, DamageKillsOnceAtZeroAndTheBodyFalls) {
    struct Row {
        float damage;
        float hpAfter;
        int kills;
    };
    // The rows run on one character, each starting from what the last left: 100 - 30 = 70, the
    // negative and NaN amounts change nothing, 70 - 69.5 = 0.5 is still alive, and the next 0.5
    // reaches zero and kills. The final 50 neither lowers it further nor kills again.
    const Row rows[] = {{30, 70, 0},      {-5, 70, 0},  {std::nanf(""), 70, 0},
                        {69.5f, 0.5f, 0}, {0.5f, 0, 1}, {50, 0, 1}};
    auto* d = shooterBody({0, 0, 0}, 13);
    d->removeBodyTime = 2;
    step();
    for (const auto& r : rows) {
        d->ApplyDamage(r.damage, {}, {0, 0, -5}, nullptr, true, false);
        EXPECT_FLOAT_EQ(d->hitPoints, r.hpAfter) << r.damage;
        EXPECT_EQ(kills, r.kills) << r.damage;
    }
    EXPECT_TRUE(d->dead());
    EXPECT_FALSE(d->getComponent<engine::Rigidbody>()->isKinematic());
    h.runFor(0.5);
    EXPECT_GT(d->transform().position().z, 0.3f);  // knocked away from the attacker
    // Together with the 0.5 s above this makes 2.1 s, just past the two seconds set for removing
    // the body.
    h.runFor(1.6);
    EXPECT_FALSE(engine::find("/Shooter"));
}

TEST_F(Characters, AShotHandsItsDamageOnByTheLayerHit) {
    // A fixed seed gives the same damage rolls on each run.
    engine::Random::seed(3);
    auto* shooter = object("Gunman", {0, 0, 0}, "Enemy", 13);
    auto* gun = object("Gun", {0, 1.4f, 0}, "Untagged", 13, shooter)->addComponent<NPCAttack>();
    gun->damage = 10;
    // No spread, no delay between shots and no pause between bursts, so each call in the loop can
    // fire and goes where it is aimed.
    gun->inaccuracy = 0;
    gun->fireRate = 0;
    gun->burstPause = 0;
    auto* robot = player({0, 0, 8});
    robot->addComponent<HeroControllerExtension>();
    // Enough hit points that a shot of at most 20 cannot kill it.
    auto* other = shooterBody({5, 0, 0}, 13, 1000);
    step();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(gun->fireAt({0, 1.4f, 8}));
        step();
    }
    ASSERT_EQ(taken.size(), 50u);
    // The set damage is the lower end and twice that the upper: 10 gives amounts from 10 to 20.
    for (float d : taken) {
        EXPECT_GE(d, 10);
        EXPECT_LE(d, 20);
    }
    float hp = other->hitPoints;
    ASSERT_TRUE(gun->fireAt({5, 1.4f, 0}));
    EXPECT_LE(other->hitPoints, hp - 10);
    EXPECT_GE(other->hitPoints, hp - 20);
    // The robot's event did not fire for a hit on layer 13; that damage went straight to the
    // character.
    EXPECT_EQ(taken.size(), 50u);
    // A miss hurts nobody.
    ASSERT_TRUE(gun->fireAt({-30, 1.4f, 0}));
    // The call still answers true for a miss: it tells that a shot went off, not that it hit.
    EXPECT_EQ(taken.size(), 50u);
}

}  // namespace
