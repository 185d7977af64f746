/*
 * Exercises the effect pool and breakable props directly, without firing: two tests spawn and
 * despawn copies by template index, the last feeds hits to a DamageableProp and reads its blast
 * from the targets around it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "kits/fpweapons/DamageableProp.h"
#include "tests/game/weapons/WeaponFixture.h"

using weapontest::WeaponTest;

namespace {

TEST_F(WeaponTest, ThePoolReusesSpentCopiesAndRecyclesTheOldest) {
    pool->maxPerTemplate = 3;
    auto* a = pool->spawn(kImpact, {1, 0, 0}, {});
    auto* b = pool->spawn(kImpact, {2, 0, 0}, {});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    pool->despawn(a);
    EXPECT_EQ(pool->spawn(kImpact, {3, 0, 0}, {}), a) << "a spent copy is handed out again";
    EXPECT_EQ(a->transform().position(), (engine::Vec3{3, 0, 0}));
    auto* c = pool->spawn(kImpact, {}, {});
    EXPECT_EQ(pool->liveCount(kImpact), 3);
    // a was spawned again after b, so age counts from the latest spawn and b is now the oldest.
    EXPECT_EQ(pool->spawn(kImpact, {}, {}), b) << "full: the oldest live copy is taken back";
    EXPECT_EQ(pool->liveCount(kImpact), 3);
    (void)c;
}

TEST_F(WeaponTest, APoolIndexWithoutATemplateGivesNothing) {
    for (int index : {-1, 0, 5, 1000}) EXPECT_EQ(pool->spawn(index, {}, {}), nullptr) << index;
}

TEST_F(WeaponTest, PropsBreakOnceAndAnExplosiveOneBlastsWhatIsNear) {
    auto* near = target(3);
    auto* far = target(30);
    auto* o = object("Barrel", {0, 1.5f, 0});
    auto* prop = o->addComponent<kits::DamageableProp>();
    prop->hitPoints = 20;
    prop->explosive = true;
    prop->blastRadius = 6;
    prop->blastDamage = 100;
    struct Hit {
        float damage;
        bool broken;
    };
    // NaN must be refused: once subtracted, the hit points would be NaN too, and no comparison
    // with zero would break the prop. Of the 20 points, 15 leaves 5 and the following 10 breaks
    // it.
    for (auto hit :
         {Hit{-5, false}, Hit{std::nanf(""), false}, Hit{15, false}, Hit{10, true}, Hit{10, true}}) {
        prop->ApplyDamage(hit.damage);
        EXPECT_EQ(prop->broken(), hit.broken) << hit.damage;
    }
    EXPECT_FALSE(o->activeSelf());
    ASSERT_EQ(near->taken.size(), 1u) << "one blast, however often it was hit after";
    // At 3 of a 6 radius half the blast remains: 100 * (1 - 3.0 / 6) = 50.
    EXPECT_NEAR(near->taken[0], 50, 0.5f);
    EXPECT_TRUE(far->taken.empty());
}

}  // namespace
