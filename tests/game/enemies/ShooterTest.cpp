#include <cmath>
#include <vector>

#include "game/enemies/NPCAttack.h"
#include "game/robot/HeroControllerExtension.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/firstperson/NpcAI.h"
#include "tests/game/enemies/EnemyFixture.h"

using engine::Vec3;

namespace {

class Shooters : public enemytest::EnemyTest {
  protected:
    Shooters() {
        subs.add(NPCAttack::ConsumePlayerHealth, [this](float d) { taken.push_back(d); });
    }

    // Assembled inactive so the AI starts with its weapon already set. gun is pointed at the
    // newest shooter's weapon, so it speaks for one shooter at a time.
    kits::NpcAI* shooter(Vec3 at) {
        auto* o = object("Shooter", at, "Enemy", 13);
        o->setActive(false);
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.35f);
        c->setHeight(1.8f);
        c->setCenter({0, 0.9f, 0});
        body(o, true, false);
        o->addComponent<kits::CharacterDamage>();
        gun = object("Gun", {0, 1.4f, 0.4f}, "Untagged", 13, o)->addComponent<NPCAttack>();
        gun->damage = 1;
        gun->inaccuracy = 0;
        gun->fireRate = 0.1f;
        // Fixed bursts of three, a tenth of a second apart with a second between them, make the
        // number of shots predictable.
        gun->burstShots = 3;
        gun->randomShots = false;
        gun->burstPause = 1;
        auto* ai = o->addComponent<kits::NpcAI>();
        ai->weapon = gun;
        o->setActive(true);
        return ai;
    }
    engine::GameObject* robot(Vec3 at) {
        auto* r = player(at);
        r->addComponent<HeroControllerExtension>();
        return r;
    }

    engine::Subscriptions subs;
    std::vector<float> taken;
    NPCAttack* gun = nullptr;
};

TEST_F(Shooters, SightNeedsRangeFieldOfViewAndAClearLine) {
    struct Row {
        const char* what;
        Vec3 robotAt;
        bool wall;
        bool engaged;
    };
    // The side row stands 45 degrees off the facing. The wall at 7 lies between the shooter and
    // the robot at 15, the same place that is seen when clear.
    const Row rows[] = {
        {"ahead", {0, 0, 15}, false, true},
        {"off to the side, within view", {10, 0, 10}, false, true},
        {"behind", {0, 0, -15}, false, false},
        {"beyond sight", {0, 0, 45}, false, false},
        {"behind a wall", {0, 0, 15}, true, false},
    };
    for (const auto& r : rows) {
        auto* wall = r.wall ? object("Wall", {0, 2, 7}) : nullptr;
        if (wall) box(wall, {6, 4, 0.5f});
        auto* target = robot(r.robotAt);
        auto* ai = shooter({0, 0, 0});
        h.runFor(1.5);
        EXPECT_EQ(ai->engaged(), r.engaged) << r.what;
        // Sight alone is not enough: an engaged shooter must also have hit the robot, and one that
        // is not engaged must not.
        EXPECT_EQ(!taken.empty(), r.engaged) << r.what;
        taken.clear();
        for (auto* o : {wall, target, &ai->gameObject()})
            if (o) engine::Destroy(o);
        step();
    }
}

TEST_F(Shooters, TheyTurnToTheRobotAndFireInBursts) {
    auto* target = robot({10, 0, 6});  // 59 degrees off its facing, within view
    auto* ai = shooter({0, 0, 0});
    // Two bursts end about 1.4 s after the first shot and a third would begin near 2.4 s. Running
    // 2.05 s leaves time to turn first and still stops before shot seven.
    h.runFor(2.05);
    Vec3 fwd = ai->transform().forward();
    Vec3 to = (target->transform().position() - ai->transform().position()).normalized();
    // A dot product of 0.99 means within about 8 degrees of the target.
    EXPECT_GT(dot(fwd, to), 0.99f);
    // Three shots a tenth apart, a second's pause, three more.
    EXPECT_EQ(gun->shotsFired(), 6);
    EXPECT_EQ(taken.size(), 6u);
    for (float d : taken) EXPECT_TRUE(d >= 1 && d <= 2) << d;
}

TEST_F(Shooters, ADeadShooterFallsSilent) {
    robot({0, 0, 12});
    auto* ai = shooter({0, 0, 0});
    h.runFor(0.5);
    ASSERT_GT(gun->shotsFired(), 0);
    ai->getComponent<kits::CharacterDamage>()->ApplyDamage(500, {}, {0, 0, 12}, nullptr, true, false);
    int fired = gun->shotsFired();
    // Twice the pause between bursts, so silence here cannot be a mere pause.
    h.runFor(2);
    EXPECT_EQ(gun->shotsFired(), fired);
    EXPECT_FALSE(ai->isActiveAndEnabled());
}

}  // namespace
