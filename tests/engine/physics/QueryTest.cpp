/*
 * Tests what rays, lines, spheres and whole colliders meet when cast through the physics world,
 * and how layer masks are read from scene content. Most tests place named shapes along +z, run a
 * step so the world takes them in, then cast from near the origin and check which shape answers
 * and at what distance. Queries work on the world as of the last step or sync, so a test that
 * changes a collider must do one or the other before it expects a new answer. The last test leaves
 * geometry aside and loads scenes through the harness.
 */
#include "engine/core/Describe.h"
#include "engine/core/SceneBuilder.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggers;
using engine::RaycastHit;
using engine::Vec3;

namespace {

class Queries : public physicstest::PhysicsTest {
  protected:
    // A 1 m wall across the +z axis at `z`, on `layer`.
    engine::BoxCollider* wall(const std::string& name, float z, int layer, bool trigger = false) {
        // The name doubles as the tag. The box is 1 m thick and centred on z, so a ray from the
        // origin meets it at z - 0.5: a wall at 2 is hit at 1.5.
        return box(object(name, {0, 0, z}, name, layer), {4, 4, 1}, trigger);
    }
    // Keeps the order of the hits, so comparing the names also checks the sorting.
    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->gameObject().name());
        return out;
    }
};

TEST_F(Queries, RaycastAllIsNearestFirstAndSkipsMaskedLayers) {
    // Created far side first, so the order cannot come from creation.
    wall("Sky", 10, 20);
    wall("Enemy", 8, 13);
    wall("Wall", 6, 10);
    wall("Glass", 4, 3);
    wall("Near", 2, 0);
    wall("Zone", 1, 0, true);
    step();
    auto all = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100);
    // Zone is nearest of all but a trigger, and is missing because raycastAll leaves triggers out
    // unless asked.
    EXPECT_EQ(names(all), (std::vector<std::string>{"Near", "Glass", "Wall", "Enemy", "Sky"}));
    auto masked =
        Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::everything().without(3).without(20));
    EXPECT_EQ(names(masked), (std::vector<std::string>{"Near", "Wall", "Enemy"}));
    ASSERT_EQ(masked.size(), 3u);
    // masked[1] is Wall, centred at 6, so its near face is at 5.5 and its normal points back at
    // the ray.
    EXPECT_NEAR(masked[1].distance, 5.5f, 1e-3);
    EXPECT_NEAR(masked[1].point.z, 5.5f, 1e-3);
    EXPECT_NEAR(masked[1].normal.z, -1, 1e-4);
    // Asking for triggers brings Zone in at 0.5. Glass is nearer than Wall but sits on layer 3,
    // outside the mask.
    auto withTriggers =
        Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 7, LayerMask::of({0, 10}), QueryTriggers::Collide);
    EXPECT_EQ(names(withTriggers), (std::vector<std::string>{"Zone", "Near", "Wall"}));
}

TEST_F(Queries, NearestHitHonoursMaskTriggersAndLength) {
    wall("Zone", 1, 0, true);
    wall("Near", 2, 0);
    wall("Far", 6, 13);
    step();
    struct Case {
        const char* name;
        float length;
        LayerMask mask;
        QueryTriggers triggers;
        const char* expect;  // nullptr: no hit
    };
    const Case cases[] = {
        {"plain", 100, LayerMask::everything(), QueryTriggers::Ignore, "Near"},
        {"triggers asked for", 100, LayerMask::everything(), QueryTriggers::Collide, "Zone"},
        {"near layer masked out", 100, LayerMask::of({13}), QueryTriggers::Ignore, "Far"},
        {"too short", 1.4f, LayerMask::everything(), QueryTriggers::Ignore, nullptr},
        {"nothing in the mask", 100, LayerMask::none(), QueryTriggers::Collide, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction is deliberately not of unit length: the cast length must stay in metres.
        // In the "too short" case 1.4 m ends before the face at 1.5; scaled by the direction it
        // would reach 2.8 and hit.
        bool got = Physics::raycast({0, 0, 0}, {0, 0, 2}, hit, c.length, c.mask, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr);
        if (got) {
            EXPECT_EQ(hit.collider->gameObject().name(), c.expect);
        }
    }
    RaycastHit hit;
    // A linecast takes an end point instead of a direction and length, so this one stops 0.1 m
    // before Near's face.
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 1.4f}, hit));
    ASSERT_TRUE(Physics::linecast({0, 0, 0}, {0, 0, 9}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    // The distance is in metres from the start, not a fraction of the 9 m line.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3);
}

TEST_F(Queries, ARayStartingInsideAColliderDoesNotHitIt) {
    // Spans z -0.5 to 0.5, so the ray below begins at its centre and has to pass out through it.
    wall("Around", 0, 0);
    wall("Ahead", 5, 0);
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ahead");
}

TEST_F(Queries, RaysMeetEachShapeAtItsSurface) {
    // Each shape stands at z = 5, turned 90 degrees about z, on its own layer.
    auto* ballObj = object("Ball", {0, 0, 5}, "Ball", 1);
    ballObj->addComponent<engine::SphereCollider>()->setRadius(1);
    auto* pill = object("Pill", {0, 0, 5}, "Pill", 2);
    pill->transform().setEulerAngles({0, 0, 90});  // its long axis now lies along x
    auto* capsule = pill->addComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.5f);
    capsule->setHeight(4);
    auto* slab = object("Slab", {0, 0, 5}, "Slab", 3);
    slab->transform().setEulerAngles({0, 0, 90});
    box(slab, {1, 4, 2});  // turned: 4 m along x, 1 m along y, 2 m deep
    step();
    struct Case {
        const char* name;
        int layer;
        Vec3 origin;
        Vec3 direction;
        // Measured from the ray's origin. A negative value only marks the row as a miss, and its
        // normal is then not looked at.
        float distance;  // < 0: a miss
        Vec3 normal;
    };
    // The grazing ray runs 0.99 off the axis of a sphere of radius 1, where the surface is sqrt(1
    // - 0.9801) = 0.141 before the centre: 5 - 0.141 = 4.859. The capsule's cap centres lie 1.5
    // from its middle, so at x = 1.9 the ray is 0.4 past one; the cap is 0.3 high there, giving 3
    // - 0.3 = 2.7 and the normal (0.8, 0.6, 0).
    const Case cases[] = {
        {"sphere head on", 1, {0, 0, 0}, {0, 0, 1}, 4, {0, 0, -1}},
        {"sphere grazed", 1, {0.99f, 0, 0}, {0, 0, 1}, 4.859f, {0.99f, 0, -0.141f}},
        {"sphere passed by", 1, {1.01f, 0, 0}, {0, 0, 1}, -1, {}},
        {"capsule side", 2, {1, 0, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        {"capsule cap", 2, {-3, 0, 5}, {1, 0, 0}, 1, {-1, 0, 0}},
        {"capsule cap from above", 2, {1.9f, 3, 5}, {0, -1, 0}, 2.7f, {0.8f, 0.6f, 0}},
        {"capsule side from above", 2, {1, 3, 5}, {0, -1, 0}, 2.5f, {0, 1, 0}},
        {"capsule beyond its cap", 2, {2.1f, 3, 5}, {0, -1, 0}, -1, {}},
        {"box front", 3, {1.9f, 0, 0}, {0, 0, 1}, 4, {0, 0, -1}},
        {"box end", 3, {-5, 0.4f, 5}, {1, 0, 0}, 3, {-1, 0, 0}},
        {"box beside", 3, {2.1f, 0, 0}, {0, 0, 1}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The three shapes overlap at the same spot, so the mask of a single layer is what picks
        // the one under test.
        bool got = Physics::raycast(c.origin, c.direction, hit, 20, LayerMask::of({c.layer}));
        ASSERT_EQ(got, c.distance >= 0);
        if (!got) continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 2e-3);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 2e-3);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 2e-3);
    }
}

TEST_F(Queries, SphereCastHitsWhatARayWouldMiss) {
    auto* post = object("Post", {0.8f, 0, 5}, "Post");
    // Covers x from 0.7 to 0.9 with its front at z 4.9, so a sphere travelling along the z axis
    // needs a radius above 0.7 to touch it: 0.75 does and 0.5 does not.
    box(post, {0.2f, 4, 0.2f});
    step();
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20));
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.75f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name(), "Post");
    // The distance is how far the sphere's centre travels. It meets the post's near edge off to
    // one side, at about 4.9 - sqrt(0.75² - 0.7²) = 4.63, later than the 4.15 of a head-on hit.
    EXPECT_GT(hit.distance, 4.2f);
    EXPECT_LT(hit.distance, 4.9f);
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    auto all = Physics::sphereCastAll({0, 0, 0}, 0.75f, {0, 0, 1}, 20);
    ASSERT_EQ(all.size(), 1u);
}

TEST_F(Queries, HitsNameTheColliderOfABodyThatWasHit) {
    auto* o = object("Robot", {0, 0, 5}, "Player", 11);
    auto* chest = box(o, {1, 1, 1});
    // Lifts this box to y 0.5 to 1.5, directly above the legs at -0.5 to 0.5, so the height of the
    // ray decides which collider of the one body is hit.
    chest->setCenter({0, 1, 0});
    auto* legs = box(o, {1, 1, 1});
    auto* rb = body(o, true);
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider, chest);
    EXPECT_EQ(hit.rigidbody, rb);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider, legs);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, LayerMask::everything().without(11)));
}

TEST_F(Queries, MeshCollidersAreHitAndCarryBodies) {
    auto* floor = object("Floor", {0, 0, 0}, "Floor");
    // A 10 m square in two triangles split along the diagonal x = z. The point (-2, 2) used below
    // has z > x, which puts it in the second triangle, index 1.
    floor->addComponent<engine::MeshCollider>()->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                         {0, 2, 1, 0, 3, 2});
    auto* rb = ball("Ball", {1, 2, 1});
    step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({-2, 3, 2}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
    EXPECT_NEAR(hit.point.y, 0, 1e-4);
    EXPECT_EQ(hit.triangleIndex, 1);
    // Two seconds, ample for the 1.5 m fall: the ball ends with its centre one radius, 0.5 m,
    // above the mesh.
    step(100);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(Queries, MovedCollidersAreFoundWhereTheyNowAre) {
    auto* door = object("Door", {0, 0, 5}, "Door");
    box(door, {2, 2, 0.2f});
    step();
    door->transform().setPosition({10, 0, 5});
    // Casts see the last step until the world is told.
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20));
    // Passes moved transforms to the world without running a step.
    Physics::syncTransforms();
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20));
    EXPECT_TRUE(Physics::raycast({10, 0, 0}, {0, 0, 1}, 20));
}

// Queries that leave triggers out walk a tree of solid objects only: that tree must follow every
// change of what is solid and where it is, for rays and sweeps alike.
TEST_F(Queries, RaysAndSweepsFollowCollidersChangingWhatTheyAre) {
    struct Case {
        const char* change;
        void (*apply)(engine::BoxCollider&);
        // Whether the door should be hit, for each of the two trigger settings.
        bool ignoringTriggers, withTriggers;
        bool movedAgain = false;  // after a step: a moving collider is updated in place, not added again
    };
    const Case cases[] = {
        {"unchanged", [](engine::BoxCollider&) {}, true, true},
        {"made a trigger", [](engine::BoxCollider& b) { b.setIsTrigger(true); }, false, true},
        {"a trigger made solid",
         [](engine::BoxCollider& b) {
             // Both changes fall between two steps, so the door must come out solid as if nothing
             // had happened.
             b.setIsTrigger(true);
             b.setIsTrigger(false);
         },
         true, true},
        {"disabled", [](engine::BoxCollider& b) { b.setEnabled(false); }, false, false},
        {"destroyed", [](engine::BoxCollider& b) { engine::Destroy(&b.gameObject()); }, false, false},
        {"moved away",
         [](engine::BoxCollider& b) {
             b.transform().setPosition({30, 0, 5});
         },
         false, false},
        {"moved away and back",
         [](engine::BoxCollider& b) {
             b.transform().setPosition({30, 0, 5});
         },
         true, true, true},
        {"grown",
         [](engine::BoxCollider& b) {
             // The box is deeper and its centre moves back with it: 9 - 4 = 5 is its new front,
             // still in the ray's way.
             b.setSize({2, 2, 8});
             b.transform().setPosition({0, 0, 9});
         },
         true, true},
    };
    // The sweeping sphere sits at the origin, where the rays also start. A ray beginning inside a
    // collider does not hit it, and the sweep must not report its own collider, so the door is the
    // one thing left to find.
    auto* mover = object("Mover", {0, 0, 0});
    auto* ball = mover->addComponent<engine::SphereCollider>();
    ball->setRadius(0.25f);
    body(mover, true);
    for (const Case& c : cases) {
        auto* door = box(object("Door", {0, 0, 5}, "Door"), {2, 2, 0.2f});
        step();
        c.apply(*door);
        step();
        // Moves the door back only after a step has taken in the first move.
        if (c.movedAgain) {
            door->transform().setPosition({0, 0, 5});
            step();
        }
        for (auto triggers : {QueryTriggers::Ignore, QueryTriggers::Collide}) {
            bool want = triggers == QueryTriggers::Ignore ? c.ignoringTriggers : c.withTriggers;
            RaycastHit hit;
            EXPECT_EQ(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 20, LayerMask::everything(), triggers),
                      want)
                << c.change << (triggers == QueryTriggers::Ignore ? ", ray" : ", ray with triggers");
            EXPECT_EQ(world.colliderCast(*ball, {0, 0, 1}, 20, &hit, LayerMask::everything(), triggers), want)
                << c.change << (triggers == QueryTriggers::Ignore ? ", sweep" : ", sweep with triggers");
        }
        // The door pointer must not be followed once the case itself has destroyed the object.
        if (std::string(c.change) != "destroyed") engine::Destroy(&door->gameObject());
        step();
    }
}

// A component with a mask set in content, as shooting components have.
struct Aimer : engine::Behaviour {
    LayerMask mask;
    // Ties the key "mask" in the scene files to this member.
    static void describe(engine::Describe<Aimer>& d) { d.field("mask", &Aimer::mask); }
};

TEST_F(Queries, LayerMasksAreWrittenInContentAsListsOrBits) {
    // Comes before the load, which has to find the type by the name used in the scene.
    engine::registerType<Aimer>("Aimer");
    testing_support::TempContent content;
    content.write("scenes/Masks.scene.json", R"({
      "objects": [
        { "name": "List", "components": [ { "type": "Aimer", "mask": [10, 13] } ] },
        { "name": "Bits", "components": [ { "type": "Aimer", "mask": 9216 } ] },
        { "name": "All", "components": [ { "type": "Aimer", "mask": -1 } ] }
      ]
    })");
    ASSERT_EQ(h.load("Masks"), "");
    // The list gives layer numbers, the plain number gives bits: 9216 = 1024 + 8192 = 2^10 + 2^13,
    // the same two layers. With -1 all bits are set.
    EXPECT_EQ(h.component<Aimer>("/List")->mask, LayerMask::of({10, 13}));
    EXPECT_EQ(h.component<Aimer>("/Bits")->mask, LayerMask::of({10, 13}));
    EXPECT_EQ(h.component<Aimer>("/All")->mask, LayerMask::everything());

    // Layers are numbered 0 to 31, so 32 is the first that has no bit in the mask.
    content.write(
        "scenes/BadMask.scene.json",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Aimer", "mask": [32] } ] } ] })");
    std::string error = h.load("BadMask");
    // The error must carry the path to the bad value, so that whoever edits the scene can find it.
    EXPECT_NE(error.find("/objects/0/components/0/mask"), std::string::npos) << error;
}

}  // namespace
