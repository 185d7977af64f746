#include "engine/core/Describe.h"
#include "engine/core/SceneBuilder.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::Vec3;
using physicstest::Recorder;
using Strings = std::vector<std::string>;

namespace {

class Triggers : public physicstest::PhysicsTest {
  protected:
    // A 2 m zone at the origin that records what it hears.
    Recorder* zone(const std::string& tag = "Zone", int layer = 0) {
        auto* z = object("Zone", {0, 0, 0}, tag, layer);
        box(z, {2, 2, 2}, true);
        return z->addComponent<Recorder>();
    }
};

// What can happen to a visitor while it is inside a zone, and what each side hears. The visitor
// walks in on step 1 and stays three more steps; then `leave` runs and two more steps pass.
struct Visit {
    const char* name;
    const char* visitorKind;  // "kinematic", "dynamic", "moved" (a collider without a body), "trigger"
    std::function<void(GameObject* visitor, GameObject* zone)> leave;
    Strings zoneHears;
    Strings visitorHears;
};

TEST_F(Triggers, VisitorsEnterStayAndLeave) {
    const Visit visits[] = {
        {"walks out",
         "kinematic",
         [](GameObject* v, GameObject*) {
             v->transform().setPosition({5, 0, 0});
         },
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3", "exit Zone"}},
        {"moved without a body",
         "moved",
         [](GameObject* v, GameObject*) {
             v->transform().setPosition({5, 0, 0});
         },
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3", "exit Zone"}},
        {"a trigger in a trigger",
         "trigger",
         [](GameObject* v, GameObject*) {
             v->transform().setPosition({5, 0, 0});
         },
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3", "exit Zone"}},
        {"deactivated inside",
         "kinematic",
         [](GameObject* v, GameObject*) { v->setActive(false); },
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3"}},
        {"parent deactivated inside",
         "kinematic",
         [](GameObject* v, GameObject*) { v->parent()->setActive(false); },
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3"}},
        // Destruction waits for the end of the frame, after that frame's step.
        {"destroyed inside",
         "dynamic",
         [](GameObject* v, GameObject*) { engine::Destroy(v); },
         {"enter Player", "stay Player x4", "exit Player"},
         {"enter Zone", "stay Zone x4"}},
        {"collider disabled inside",
         "kinematic",
         [](GameObject* v, GameObject*) { v->getComponent<engine::Collider>()->setEnabled(false); },
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3", "exit Zone"}},
        {"body disabled inside",
         "kinematic",
         [](GameObject* v, GameObject*) { v->getComponent<engine::Rigidbody>()->setEnabled(false); },
         // Its collider stays, now static, and a static collider does not meet a static zone.
         {"enter Player", "stay Player x3", "exit Player"},
         {"enter Zone", "stay Zone x3", "exit Zone"}},
        {"zone deactivated",
         "kinematic",
         [](GameObject*, GameObject* z) { z->setActive(false); },
         {"enter Player", "stay Player x3"},
         {"enter Zone", "stay Zone x3", "exit Zone"}},
        {"deactivated and at once reactivated",
         "kinematic",
         [](GameObject* v, GameObject*) {
             v->setActive(false);
             v->setActive(true);
         },
         {"enter Player", "stay Player x3", "exit Player", "enter Player", "stay Player"},
         // Going inactive, the visitor itself is told nothing; its onDisable is its cue.
         {"enter Zone", "stay Zone x3", "enter Zone", "stay Zone"}},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.name);
        Recorder* z = zone();
        // The visitor hangs under a holder so that a parent can be switched off.
        GameObject* holder = object("Holder", {0, 0, 0});
        GameObject* visitor = object("Visitor", {5, 0, 0}, "Player", 0, holder);
        std::string kind = v.visitorKind;
        box(visitor, {0.5f, 0.5f, 0.5f}, kind == "trigger");
        if (kind == "kinematic" || kind == "trigger") body(visitor, true);
        if (kind == "dynamic") body(visitor, false, false);
        std::vector<std::string> visitorHeard;
        visitor->addComponent<Recorder>()->sink = &visitorHeard;
        step();
        visitor->transform().setPosition({0, 0, 0});
        step(4);
        v.leave(visitor, &z->gameObject());
        step(2);
        EXPECT_EQ(z->take(), v.zoneHears);
        EXPECT_EQ(physicstest::collapse(visitorHeard), v.visitorHears);
        engine::Destroy(&z->gameObject());
        engine::Destroy(holder);
        step();
    }
}

TEST_F(Triggers, EachVisitorIsToldApartByItsOwnCollider) {
    Recorder* z = zone();
    auto* robot = ball("Robot", {0, 5, 0}, "Player");
    robot->setUseGravity(false);
    auto* enemy = ball("Enemy", {0, -5, 0}, "Enemy");
    enemy->setUseGravity(false);
    step();
    robot->transform().setPosition({-0.6f, 0, 0});
    step();
    enemy->transform().setPosition({0.6f, 0, 0});
    step();
    robot->transform().setPosition({0, 5, 0});
    step();
    // Within a step: enters, then stays, then exits.
    EXPECT_EQ(z->take(),
              (Strings{"enter Player", "enter Enemy", "stay Player", "stay Enemy", "exit Player"}));
}

TEST_F(Triggers, AZoneThatDestroysItsVisitorHearsItLeaveAtTheEndOfTheFrame) {
    struct Killer : Recorder {
        void onTriggerEnter(engine::Collider& c) override {
            Recorder::onTriggerEnter(c);
            engine::Destroy(&c.gameObject());
        }
    };
    auto* z = object("Zone", {0, 0, 0});
    box(z, {2, 2, 2}, true);
    auto* killer = z->addComponent<Killer>();
    ball("Victim", {0, 0, 0}, "Player")->setUseGravity(false);
    step();
    EXPECT_EQ(h.find("Victim"), nullptr);
    EXPECT_EQ(killer->take(), (Strings{"enter Player", "exit Player"}));
    EXPECT_EQ(world.triggerPairCount(), 0u);
}

TEST_F(Triggers, CollidersThatNeverMoveDoNotMeet) {
    // A checkpoint placed over the road must not go off when the level starts.
    Recorder* z = zone();
    ground();
    auto* lamp = object("Lamp", {0.5f, 0, 0}, "Lamp");
    box(lamp, {0.2f, 3, 0.2f});
    step(3);
    EXPECT_TRUE(z->take().empty());
    // Once moved by its transform, the lamp counts as moving and is noticed.
    lamp->transform().setPosition({0.4f, 0, 0});
    step();
    EXPECT_EQ(z->take(), (Strings{"enter Lamp"}));
}

TEST_F(Triggers, ASleepingBodyIsNoticedByAZoneThatAppearsAroundIt) {
    ground();
    auto* crate = object("Crate", {3, 0.5f, 0}, "Crate");
    box(crate, {1, 1, 1});
    auto* rb = body(crate);
    for (int i = 0; i < 300 && !rb->isSleeping(); ++i) step();
    ASSERT_TRUE(rb->isSleeping());
    auto* z = object("Zone", {3, 0.5f, 0}, "Zone");
    box(z, {2, 2, 2}, true);
    auto* rec = z->addComponent<Recorder>();
    step(2);
    EXPECT_EQ(rec->take(), (Strings{"enter Crate", "stay Crate"}));
}

TEST_F(Triggers, IgnoredPairsNeverTrigger) {
    struct Case {
        const char* name;
        bool byLayer;
    };
    for (Case c : {Case{"layers", true}, Case{"colliders", false}}) {
        SCOPED_TRACE(c.name);
        Recorder* z = zone("Zone", 8);
        auto* visitor = ball("Visitor", {0, 0, 0}, "Player", 9);
        visitor->setUseGravity(false);
        auto* visitorCollider = visitor->getComponent<engine::Collider>();
        auto* zoneCollider = z->getComponent<engine::Collider>();
        auto ignore = [&](bool on) {
            if (c.byLayer)
                engine::Physics::ignoreLayerCollision(9, 8, on);
            else
                engine::Physics::ignoreCollision(*zoneCollider, *visitorCollider, on);
        };
        ignore(true);
        step(3);
        EXPECT_TRUE(z->take().empty());
        ignore(false);
        step(2);
        EXPECT_EQ(z->take(), (Strings{"enter Player", "stay Player"}));
        // Ignoring a pair that overlaps ends it like a separation.
        ignore(true);
        step(2);
        EXPECT_EQ(z->take(), (Strings{"exit Player"}));
        ignore(false);
        engine::Destroy(&z->gameObject());
        engine::Destroy(&visitor->gameObject());
        step();
    }
}

TEST_F(Triggers, AChildZoneOfABodyTellsTheBodyToo) {
    // An enemy with a kinematic body and an attack zone as a child object.
    auto* enemy = object("Enemy", {0, 0, 0}, "Enemy");
    box(enemy, {1, 2, 1});
    body(enemy, true);
    auto* onEnemy = enemy->addComponent<Recorder>();
    auto* attack = object("Attack", {0, 0, 0.8f}, "AttackZone", 0, enemy);  // overlaps the enemy's box
    box(attack, {1, 1, 1}, true);
    auto* onZone = attack->addComponent<Recorder>();
    auto* robot = ball("Robot", {0, 0, 8}, "Player");
    robot->setIsKinematic(true);
    step();
    robot->transform().setPosition({0, 0, 1.4f});
    step();
    EXPECT_EQ(onZone->take(), (Strings{"enter Player"}));
    EXPECT_EQ(onEnemy->take(), (Strings{"enter Player"}));
    // The body's own colliders never meet each other.
    EXPECT_EQ(world.triggerPairCount(), 1u);
}

TEST_F(Triggers, AZoneAuthoredInContentNoticesABody) {
    engine::registerPhysicsTypes();
    engine::registerType<Recorder>("PhysicsRecorder");
    testing_support::TempContent content;
    content.write("scenes/Zone.scene.json", R"({
      "objects": [
        { "name": "Pad", "tag": "Pad", "position": [0, 1, 0],
          "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4], "center": [0, -0.5, 0] },
                          { "type": "PhysicsRecorder" } ] },
        { "name": "Rock", "tag": "Rock", "position": [0, 3, 0],
          "components": [ { "type": "CapsuleCollider", "radius": 0.25, "height": 1 },
                          { "type": "Rigidbody", "mass": 5, "drag": 0.1 } ] }
      ]
    })");
    ASSERT_EQ(h.load("Zone"), "");
    auto* rock = h.component<engine::Rigidbody>("/Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_FLOAT_EQ(rock->mass(), 5);
    // The pad spans y 0..1: the rock meets it after about 0.55 s of falling and clears it 0.3 s later.
    step(50);
    EXPECT_EQ(h.component<Recorder>("/Pad")->take(), (Strings{"enter Rock", "stay Rock x14", "exit Rock"}));
}

}  // namespace
