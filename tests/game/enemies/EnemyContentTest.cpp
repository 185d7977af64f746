// The enemy prefabs and the arena as content builds them, with the game's types: the layout
// the enemies' code relies on, and a fight scene that holds what it says.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Find.h"
#include "engine/core/Prefabs.h"
#include "engine/physics/Physics.h"
#include "game/enemies/ActivateAttack.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyHealth.h"
#include "game/enemies/Hit.h"
#include "game/enemies/NPCAttack.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/firstperson/NpcAI.h"
#include "kits/hero/HeroController.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

// Each test gets its own harness with the main scene's types registered and physics added, in that
// order, before a prefab is asked for. The checks read the prefabs themselves and never place a
// copy in the scene; the arena test alone loads and steps one.
class EnemyContent : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::addPhysics(h.engine());
    }
    // The prefabs are reached through static calls, so what one test loaded would still be there
    // for the next if it were not cleared here.
    void TearDown() override { engine::Prefabs::clear(); }
    // Fetches a prefab by name and reports a failure with the loader's own text. The expectation
    // does not stop the test, so the result can be null and the loops below skip such a name and
    // go on to the next.
    engine::GameObject* prefab(const std::string& name) {
        engine::LoadError error;
        auto* p = engine::Prefabs::get(name, &error);
        EXPECT_TRUE(p) << error.text();
        return p;
    }
    testing_support::Harness h;
};

TEST_F(EnemyContent, MeleeEnemiesHaveTheLayoutTheirCodeReadsBy) {
    for (const char* name : {"EnemyCriminalMale", "EnemyCriminalFemale", "EnemyOfficerMale",
                             "EnemyOfficerFemale", "EnemyCivilianMale"}) {
        SCOPED_TRACE(name);
        auto* p = prefab(name);
        if (!p) continue;
        // The root carries just the body. This is fatal on failure because everything below is
        // read through child 0.
        ASSERT_EQ(p->transform().childCount(), 1);
        engine::Transform& body = *p->transform().child(0);
        auto* ai = body.gameObject().getComponent<EnemyAI>();
        ASSERT_TRUE(ai);
        EXPECT_TRUE(body.gameObject().getComponent<EnemyHealth>());
        EXPECT_TRUE(ai->animation_);
        EXPECT_TRUE(ai->motion);
        // Children are found by index, so the count must be greater than the highest index used:
        // with the receiver at 10, at least eleven children. That covers the attack zone at 8 as
        // well.
        ASSERT_GT(body.childCount(), EnemyAI::kBlowReceiverChild);
        auto* zone = body.child(EnemyAI::kAttackZoneChild)->gameObject().getComponent<ActivateAttack>();
        ASSERT_TRUE(zone);
        // The link must lead to this prefab's own body, since a zone wired to another transform
        // would also be non-null.
        EXPECT_EQ(zone->parent_.get(), &body);
        auto* hit = body.child(EnemyAI::kBlowReceiverChild)->gameObject().getComponent<Hit>();
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->parent_.get(), &body);
        EXPECT_TRUE(hit->rb);
        // Two counted blows kill, the same number the blow tests rely on.
        EXPECT_EQ(hit->totalCountsToDie, 2);
    }
}

TEST_F(EnemyContent, ShootersAreKitCharactersOnTheirLayer) {
    struct Row {
        const char* name;
        const char* bodyTag;  // where the robot's weapons find it
    };
    const Row rows[] = {
        {"ShooterCriminal", "Enemy"}, {"ShooterOfficer", "Enemy"}, {"EnemyRobotFighter", "Enemy"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* p = prefab(r.name);
        if (!p) continue;
        EXPECT_TRUE(p->getComponent<kits::CharacterDamage>());
        auto* ai = p->getComponent<kits::NpcAI>();
        ASSERT_TRUE(ai);
        // The AI holds its weapon through a more general type, so the cast checks that the game's
        // own attack was fitted.
        EXPECT_TRUE(dynamic_cast<NPCAttack*>(ai->weapon.get()));
        bool tagged = false;
        // Tag and layer must match on the same object. The root is tried first, then its direct
        // children; anything deeper is not looked at.
        for (auto* o : {p}) tagged = tagged || (o->tag() == r.bodyTag && o->layer() == 13);
        for (int i = 0; i < p->transform().childCount(); ++i) {
            auto& c = p->transform().child(i)->gameObject();
            tagged = tagged || (c.tag() == r.bodyTag && c.layer() == 13);
        }
        EXPECT_TRUE(tagged);
    }
    // With the root tagged "Robot", the "Enemy" tag on layer 13 that the table asks for has to sit
    // on a direct child.
    EXPECT_EQ(prefab("EnemyRobotFighter")->tag(), "Robot");  // traffic stops for it
}

TEST_F(EnemyContent, TheArenaHoldsTheRobotTenMeleeEnemiesAndFiveShooters) {
    // Loading answers with an error text, and an empty one means success.
    ASSERT_EQ(h.load("Arena"), "");
    h.step(2);
    EXPECT_EQ(engine::findWithTag("Player").size(), 1u);
    int melee = 0, shooters = 0;
    // Each comparison adds 0 or 1, so ten is reached only if Melee0 to Melee9 all have their
    // Character child.
    for (int i = 0; i < 10; ++i) melee += h.find("/Melee" + std::to_string(i) + "/Character") != nullptr;
    // Other objects may carry the "Enemy" tag too; those without CharacterDamage add nothing to
    // the count.
    for (auto* o : engine::findWithTag("Enemy"))
        shooters += o->getComponent<kits::CharacterDamage>() != nullptr;
    EXPECT_EQ(melee, 10);
    EXPECT_EQ(shooters, 5);
}

}  // namespace
