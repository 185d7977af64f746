// The character sweep: a collider moved through the world stops short of what it meets and
// slides the rest of the way along it, whatever shape it meets.

#include "engine/core/SceneBuilder.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::LayerMask;
using engine::Vec3;

namespace {

class Sweeps : public physicstest::PhysicsTest {
  protected:
    // An upright capsule 2 m tall, radius 0.5, on a kinematic body with an attack-zone trigger.
    engine::CapsuleCollider* character() {
        auto* o = object("Hero", {0, 0, 0}, "Player", 1);
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.5f);
        c->setHeight(2);
        body(o, true);
        auto* zone = object("Reach", {0, 0, 0}, "Untagged", 1, o);
        zone->addComponent<engine::SphereCollider>()->setRadius(3);
        zone->getComponent<engine::SphereCollider>()->setIsTrigger(true);
        return c;
    }
    engine::CapsuleCollider* capsule(Vec3 at, int layer, Vec3 euler) {
        auto* o = object("Capsule", at, "Untagged", layer);
        o->transform().setRotation(engine::Quat::euler(euler));
        auto* c = o->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.5f);
        c->setHeight(2);
        return c;
    }
};

TEST_F(Sweeps, StopsShortOfEachShapeAndSlidesAlongIt) {
    auto* hero = character();
    box(object("Wall", {0, 0, 3}, "Untagged", 10), {20, 4, 1});  // face at z 2.5
    capsule({0, 0, 3}, 11, {0, 0, 0});                           // upright, front at 2.5
    object("Ball", {0, 0, 3}, "Untagged", 12)->addComponent<engine::SphereCollider>();  // r 0.5
    capsule({0, 0, 4}, 13, {90, 0, 0});  // lying along z: cap at 3
    box(object("Zone", {0, 0, 3}, "Untagged", 14), {20, 4, 1}, true);
    auto* turned = object("Turned", {0, 0, 3}, "Untagged", 15);  // corner toward the hero
    turned->transform().setRotation(engine::Quat::euler({0, 45, 0}));
    box(turned, {1, 4, 1});
    step();

    const float skin = 0.01f;
    const float corner = 3 - std::sqrt(0.5f) - 0.5f - skin;
    struct Case {
        const char* what;
        int layer;
        Vec3 motion, expect;
    } cases[] = {
        {"nothing in the way", 20, {1, 0, 5}, {1, 0, 5}},
        {"wall head on", 10, {0, 0, 5}, {0, 0, 2.5f - 0.5f - skin}},
        {"wall at a slant slides along it", 10, {3, 0, 3}, {3, 0, 2.5f - 0.5f - skin}},
        {"upright capsule", 11, {0, 0, 5}, {0, 0, 2 - skin}},
        {"sphere", 12, {0, 0, 5}, {0, 0, 2 - skin}},
        {"capsule lying across the way", 13, {0, 0, 5}, {0, 0, 2.5f - skin}},
        {"triggers are not walls", 14, {0, 0, 5}, {0, 0, 5}},
        {"box corner", 15, {0, 0, 5}, {0, 0, corner}},
        {"moving away", 10, {0, 0, -2}, {0, 0, -2}},
    };
    for (const Case& c : cases) {
        Vec3 got = world.sweepAndSlide(*hero, c.motion, LayerMask::of({c.layer, 1}));
        EXPECT_NEAR(got.x, c.expect.x, 0.02f) << c.what;
        EXPECT_NEAR(got.y, c.expect.y, 0.02f) << c.what;
        EXPECT_NEAR(got.z, c.expect.z, 0.02f) << c.what;
    }

    engine::RaycastHit hit;
    ASSERT_TRUE(world.colliderCast(*hero, {0, 0, 1}, 10, &hit, LayerMask::of({11})));
    EXPECT_EQ(hit.collider->gameObject().name(), "Capsule");
    EXPECT_NEAR(hit.distance, 2, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    EXPECT_FALSE(world.colliderCast(*hero, {0, 0, 1}, 1.5f, &hit, LayerMask::of({11})));
}

TEST_F(Sweeps, AMovedCharacterIsSeenByTheNextSweepOfTheSameStep) {
    auto* first = character();
    auto* other = capsule({0, 0, 5}, 1, {0, 0, 0});
    step();
    // The first moves right up to where the other is heading; until it is synced the other
    // sweeps against its old place.
    first->transform().setPosition({0, 0, 3});
    Vec3 stale = world.sweepAndSlide(*other, {0, 0, -4}, LayerMask::of({1}));
    world.syncObject(first->gameObject());
    Vec3 seen = world.sweepAndSlide(*other, {0, 0, -4}, LayerMask::of({1}));
    EXPECT_NEAR(stale.z, -4 + 0.01f, 0.02f);  // touches the old place at z 0
    EXPECT_NEAR(seen.z, -1 + 0.01f, 0.02f);   // touches it at z 3
}

}  // namespace
