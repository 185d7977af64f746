/*
 * Pins when component hooks run as objects are activated, disabled, reparented and destroyed,
 * along with transforms, messages, lookup by name or tag, seeded random numbers and type
 * registration. Most lifecycle tests build probes, empty the shared journal with take(), make one
 * change or step the harness, and compare the new entries with an exact list. The journal outlives
 * a test, so the fixture clears it first, and setup noise must be taken before the action under
 * test. Hooks such as awake run inside the call that causes them, while start and destruction wait
 * for a step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/Harness.h"

using coretest::journal;
using coretest::Probe;
using engine::GameObject;

namespace {

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::registerProbeTypes();
        journal().clear();
    }
    // A probe on a new object, under `parent` when given; set up while inactive so the label is
    // in place before awake.
    Probe* probe(const std::string& label, GameObject* parent = nullptr, bool active = true) {
        // Adding a component to an active object wakes it inside addComponent, before the caller
        // could set any field.
        auto* o = GameObject::create(label, parent ? &parent->transform() : nullptr);
        o->setActive(false);
        auto* p = o->addComponent<Probe>();
        p->label = label;
        p->recordUpdates = false;
        // Sets only the object's own flag: under an inactive parent no hook runs yet, and the
        // probe wakes when the parent does.
        o->setActive(active);
        return p;
    }
    // Copies before clearing, because journal() returns a reference to the one shared list. Each
    // call therefore yields only what happened since the previous one.
    std::vector<std::string> take() {
        auto j = journal();
        journal().clear();
        return j;
    }
    testing_support::Harness h;
};

TEST_F(Lifecycle, ActivatingAHierarchyAtOnceRunsHooksInHierarchyOrder) {
    // root
    //   a        (a has two probes)
    //     a1
    //   b        (inactive itself: stays asleep)
    //     b1
    //   c
    auto* root = probe("root", nullptr, false);
    auto* a = probe("a", &root->gameObject());
    auto* a2 = a->gameObject().addComponent<Probe>();
    a2->label = "a#2";
    a2->recordUpdates = false;
    probe("a1", &a->gameObject());
    auto* b = probe("b", &root->gameObject(), false);
    probe("b1", &b->gameObject());
    probe("c", &root->gameObject());
    take();

    root->gameObject().setActive(true);
    // Depth first, parent before child: each component gets awake and onEnable together before the
    // next component is touched, and siblings follow in creation order. Nothing from b or b1
    // appears, since b's own flag is off.
    std::vector<std::string> expected = {
        "root.awake",   "root.onEnable", "a.awake",     "a.onEnable", "a#2.awake",
        "a#2.onEnable", "a1.awake",      "a1.onEnable", "c.awake",    "c.onEnable",
    };
    EXPECT_EQ(take(), expected);

    // start is not part of the activation; it comes with the next frame, in the same order.
    h.step();
    expected = {"root.start", "a.start", "a#2.start", "a1.start", "c.start"};
    EXPECT_EQ(take(), expected);

    // Disabling also goes from the top down, not in reverse.
    root->gameObject().setActive(false);
    expected = {"root.onDisable", "a.onDisable", "a#2.onDisable", "a1.onDisable", "c.onDisable"};
    EXPECT_EQ(take(), expected);
}

TEST_F(Lifecycle, AwakeOnceOnEnableEveryTimeStartOnce) {
    auto* p = probe("p", nullptr, false);
    EXPECT_TRUE(take().empty()) << "an object that was never active is never woken";
    for (int i = 0; i < 3; ++i) {
        p->gameObject().setActive(true);
        h.step();
        p->gameObject().setActive(false);
    }
    // Round one gives awake, onEnable, start and onDisable; rounds two and three give only
    // onEnable and onDisable, eight entries in all.
    std::vector<std::string> expected = {"p.awake",    "p.onEnable",  "p.start",    "p.onDisable",
                                         "p.onEnable", "p.onDisable", "p.onEnable", "p.onDisable"};
    EXPECT_EQ(take(), expected);
}

TEST_F(Lifecycle, DisabledComponentIsWokenButNotEnabled) {
    auto* o = GameObject::create("o");
    o->setActive(false);
    auto* p = o->addComponent<Probe>();
    p->label = "p";
    p->recordUpdates = false;
    // Switched off before the first activation: awake depends on the object alone, while onEnable
    // and start also need the component enabled.
    p->setEnabled(false);
    o->setActive(true);
    EXPECT_EQ(take(), std::vector<std::string>{"p.awake"});
    p->setEnabled(true);
    h.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"p.onEnable", "p.start"}));
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstUpdateAndFixedUpdate) {
    auto* p = probe("p");
    p->recordUpdates = true;
    take();
    // At 0.02 s a step, 0.05 s holds two physics steps and leaves 0.01 s over. Physics runs ahead
    // of update, so start has to come before the first fixedUpdate, not just before update.
    h.step(1, 0.05);  // long enough for two physics steps
    auto j = take();
    // Guards the indexing below; a full frame here gives start, two fixedUpdates, update and
    // lateUpdate.
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[0], "p.start");
    EXPECT_EQ(j[1], "p.fixedUpdate");
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.start"), 1);
    auto firstUpdate = std::find(j.begin(), j.end(), "p.update");
    EXPECT_NE(firstUpdate, j.end());
    EXPECT_EQ(j.back(), "p.lateUpdate");
}

TEST_F(Lifecycle, ComponentAddedToAnActiveObjectWakesAtOnceAndStartsNextFrame) {
    auto* o = GameObject::create("o");
    auto* p = o->addComponent<Probe>();  // default label "probe"
    p->recordUpdates = false;
    EXPECT_EQ(take(), (std::vector<std::string>{"probe.awake", "probe.onEnable"}));
    h.step();
    EXPECT_EQ(take(), std::vector<std::string>{"probe.start"});
}

TEST_F(Lifecycle, OnlyOverriddenPerFrameHooksAreVisited) {
    for (int i = 0; i < 50; ++i) GameObject::create("q")->addComponent<coretest::Quiet>();
    // Fifty live components and still three empty lists: a component enters a list only if its
    // class overrides that hook, so idle ones cost nothing per frame.
    EXPECT_EQ(h.engine().hookListSize(0), 0u);
    EXPECT_EQ(h.engine().hookListSize(1), 0u);
    EXPECT_EQ(h.engine().hookListSize(2), 0u);
    auto* p = probe("p");
    EXPECT_EQ(h.engine().hookListSize(0), 1u);
    p->setEnabled(false);
    // The count is read after a frame, so the list may drop the disabled probe during the frame
    // and not at once.
    h.step();
    EXPECT_EQ(h.engine().hookListSize(0), 0u);
}

TEST_F(Lifecycle, DeactivatingASiblingDuringUpdateSkipsItThatFrame) {
    struct Killer : engine::Behaviour {
        GameObject* victim = nullptr;
        void update() override { victim->setActive(false); }
    };
    // Created before the probe on purpose: the killer must be visited first, while the probe's
    // update is still to come in the same frame.
    auto* k = GameObject::create("k")->addComponent<Killer>();
    auto* p = probe("p");
    p->recordUpdates = true;
    k->victim = &p->gameObject();
    take();
    h.step();
    auto j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.update"), 0) << "the killer runs first and p is off by then";
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.onDisable"), 1);
}

TEST_F(Lifecycle, HookThatDeactivatesItsParentStopsTheActivation) {
    struct Shy : engine::Behaviour {
        // Runs in the middle of the root's activation, after the root was enabled and before the
        // walk reaches the leaf.
        void awake() override { gameObject().parent()->setActive(false); }
    };
    auto* root = probe("root", nullptr, false);
    auto* mid = GameObject::create("mid", &root->gameObject().transform());
    mid->addComponent<Shy>();
    probe("leaf", mid);
    take();
    root->gameObject().setActive(true);
    auto j = take();
    EXPECT_FALSE(root->gameObject().activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_EQ(std::count(j.begin(), j.end(), "leaf.onEnable"), 0) << "leaf never became active";
    // The root had already been enabled, so switching it off inside the nested call must still
    // send it onDisable.
    EXPECT_EQ(j.back(), "root.onDisable");
}

TEST_F(Lifecycle, DestroyAtFrameEndAndAfterADelay) {
    auto* now = probe("now");
    auto* later = probe("later");
    auto* child = probe("child", &later->gameObject());
    // Refs turn false once their object is destroyed, whereas the raw probe pointers would dangle,
    // so the later checks go through these.
    engine::Ref<GameObject> nowRef(&now->gameObject()), laterRef(&later->gameObject()),
        childRef(&child->gameObject());
    take();
    engine::Destroy(&now->gameObject());
    engine::Destroy(&later->gameObject(), 1.0f);
    EXPECT_TRUE(nowRef) << "still there until the frame ends";
    h.step();
    EXPECT_FALSE(nowRef);
    auto j = take();
    // An object marked for destruction still plays out its last frame, so "now" gets its start
    // before it goes.
    EXPECT_EQ(j, (std::vector<std::string>{"now.start", "later.start", "child.start", "now.onDisable",
                                           "now.onDestroy"}));
    // 0.5 s is short of the one-second delay; 0.6 s more takes it past.
    h.runFor(0.5);
    EXPECT_TRUE(laterRef);
    h.runFor(0.6);
    EXPECT_FALSE(laterRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    // The whole subtree is disabled first, then destroyed, parent before child in both passes.
    EXPECT_EQ(take(), (std::vector<std::string>{"later.onDisable", "child.onDisable", "later.onDestroy",
                                                "child.onDestroy"}));
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    auto* p = probe("p");
    // Taken before the destroy, since p may not be used to reach its object afterwards.
    GameObject& o = p->gameObject();
    take();
    engine::Destroy(p);
    h.step();
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"p.start", "p.onDisable", "p.onDestroy"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
    auto* p = probe("p");
    auto* off = GameObject::create("off");
    off->setActive(false);
    take();
    // Active state is worked out through the parent chain, so a new parent can disable or enable a
    // child whose own flag never changed. Coming back gives onEnable only, as it was already
    // woken.
    p->transform().setParent(&off->transform());
    EXPECT_FALSE(p->gameObject().activeInHierarchy());
    EXPECT_EQ(take(), std::vector<std::string>{"p.onDisable"});
    p->transform().setParent(nullptr);
    EXPECT_TRUE(p->gameObject().activeInHierarchy());
    EXPECT_EQ(take(), std::vector<std::string>{"p.onEnable"});
}

TEST_F(Lifecycle, WorldTransformFollowsTheParentChain) {
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", &parent->transform());
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    // The parent's 90 degree turn about y carries the child's local +z onto world +x, so (0, 0, 1)
    // lands at (10 + 1, 0, 0).
    child->transform().setLocalPosition({0, 0, 1});
    auto p = child->transform().position();
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // Keeping the world position across a reparent.
    child->transform().setParent(nullptr, true);
    // Without a parent, local and world are the same, so the child's own transform must now hold
    // 11 and 90 degrees.
    EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
    EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(Lifecycle, SendMessageReachesEveryReceiverAndUpwards) {
    auto* top = probe("top");
    auto* leaf = probe("leaf", &top->gameObject());
    take();
    // Goes to this object's components only; the Upwards form visits the object itself and then
    // its ancestors.
    EXPECT_TRUE(leaf->gameObject().sendMessage("Ping", 7));
    EXPECT_EQ(leaf->lastPing, 7);
    EXPECT_EQ(top->pings, 0);
    EXPECT_TRUE(leaf->gameObject().sendMessageUpwards("Ping", 8));
    EXPECT_EQ(top->lastPing, 8);
    EXPECT_EQ(leaf->lastPing, 8);
    // A float argument converts to the operation's int; a string cannot.
    leaf->gameObject().sendMessage("Ping", 2.9f);
    // The conversion cuts toward zero: 2.9 arrives as 2.
    EXPECT_EQ(leaf->lastPing, 2);
    leaf->gameObject().sendMessage("Ping", std::string("x"));
    // A failed conversion means the operation is not called at all, so the last value stays, and
    // the mismatch is logged.
    EXPECT_EQ(leaf->lastPing, 2);
    EXPECT_TRUE(engine::Log::contains("operation Ping expects int, got string"));
    // The last argument says whether a missing receiver is reported. The quiet call has to be
    // checked first, because the log keeps growing and the next call writes that very message.
    EXPECT_FALSE(leaf->gameObject().sendMessage("Nope", {}, false));
    EXPECT_FALSE(engine::Log::contains("message Nope has no receiver"));
    leaf->gameObject().sendMessage("Nope");
    EXPECT_TRUE(engine::Log::contains("message Nope has no receiver on /top/leaf"));
}

TEST_F(Lifecycle, TagsAndFind) {
    auto* a = GameObject::create("a");
    a->setTag("Enemy");
    auto* b = GameObject::create("b", &a->transform());
    b->setTag("Enemy");
    GameObject::create("c")->setTag("Player");
    EXPECT_EQ(engine::findWithTag("Enemy").size(), 2u);
    EXPECT_EQ(engine::find("/a/b"), b);
    EXPECT_EQ(engine::find("b"), b);
    b->setActive(false);
    EXPECT_EQ(engine::find("b"), nullptr) << "a bare name finds active objects only";
    EXPECT_EQ(engine::find("/a/b"), b) << "a path finds inactive ones too";
    // Tag lookup skips inactive objects, so switching b off takes the count from two to one.
    EXPECT_EQ(engine::findWithTag("Enemy").size(), 1u);
}

TEST(Random, SameSeedSameSequence) {
    engine::Random::seed(42);
    float a1 = engine::Random::value();
    int a2 = engine::Random::range(0, 100);
    engine::Random::seed(42);
    EXPECT_EQ(engine::Random::value(), a1);
    EXPECT_EQ(engine::Random::range(0, 100), a2);
    for (int i = 0; i < 1000; ++i) {
        int v = engine::Random::range(3, 6);
        // An int range leaves out its upper end (3, 4 or 5 here), while a float range may return
        // either end.
        ASSERT_TRUE(v >= 3 && v < 6);
        float f = engine::Random::range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1 && f <= 1);
    }
    // An empty int range gives back its lower bound.
    EXPECT_EQ(engine::Random::range(5, 5), 5);
}

}  // namespace

namespace {
struct LateNamed : engine::Behaviour {
    int size = 1;
    static void describe(engine::Describe<LateNamed>& d) { d.field("size", &LateNamed::size); }
};
}  // namespace

// Adding a component before its type is registered already creates a type entry. Registration must
// fill in that same entry, as the component points at it; a second one would leave the early
// component without name or fields. Lookup by C++ type and by name must then agree.
TEST(TypeRegistry, RegisteringAfterFirstUseKeepsOneEntryWithTheFields) {
    testing_support::Harness h;
    auto* early = engine::GameObject::create("e")->addComponent<LateNamed>();
    engine::registerType<LateNamed>("LateNamed");
    EXPECT_EQ(early->typeInfo(), engine::TypeRegistry::find("LateNamed"));
    EXPECT_NE(early->typeInfo()->field("size"), nullptr);
    EXPECT_EQ(engine::TypeRegistry::find(typeid(LateNamed)), engine::TypeRegistry::find("LateNamed"));
}
