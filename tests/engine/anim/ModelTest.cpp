/*
 * Writes a tiny skinned model, a frame-animated model and a clip set into the test content, then
 * checks where vertices, mounts and joints end up. Clips come out of the clip set, go to an
 * Animation component, and pose the model while the harness steps time. The expected positions
 * follow from the step sizes, so changing a step count or length changes the numbers after it. The
 * arm test builds its skeleton in code and calls updateMatrices() itself instead of stepping.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BoneAttachment.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace {

using engine::Vec3;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

std::string text(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

class Models : public animtest::AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        animtest::TinyIqm mesh;
        content.write("assets/tiny/tiny.iqm", text(mesh.build()));
        animtest::TinyIqm anim;
        anim.withMesh = anim.withJoints = false;
        content.write("assets/tiny/bend.iqm", text(anim.build()));
        animtest::TinyMd2 md2;
        content.write("assets/tiny/person.md2", text(md2.build()));
        // The fields are name, first frame, last frame and frames per second, so bob's two frames
        // at 10 fps last 0.2 s.
        content.write("assets/tiny/person.anm", "stand 0 0 1\nbob 0 1 10\n");
        content.write(
            "anim/clips/nod.clip.json",
            R"({"relative": true, "length": 1, "tracks": {"tip": {"rotation": [[0, [0,0,0]], [1, [90,0,0]]]}},
                          "events": [{"time": 0.5, "function": "Mark", "arg": "nod"}]})");
        // No file is written for absent.iqm, so "gone" has to bring its own length and events to
        // be usable as a placeholder.
        content.write("anim/tiny.clipset.json", R"({"skeleton": "assets/tiny/tiny.iqm", "clips": {
            "bend": {"iqm": "assets/tiny/bend.iqm", "wrap": "clamp"},
            "nod": {"clip": "anim/clips/nod.clip.json", "over": "bend", "overTime": 0.1},
            "bob": {"ranges": "assets/tiny/person.anm", "range": "bob", "wrap": "loop"},
            "stand": {"ranges": "assets/tiny/person.anm", "range": "stand"},
            "gone": {"iqm": "assets/tiny/absent.iqm", "length": 2, "events": [{"time": 1, "function": "Mark"}]}}})");
    }
};

TEST_F(Models, ClipSetReadsAssetsAuthoredClipsAndPlaceholders) {
    auto set = engine::ClipSet::find("tiny");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->missingAssets, std::vector<std::string>{"assets/tiny/absent.iqm"});
    auto bend = set->clip("bend");
    ASSERT_TRUE(bend);
    EXPECT_EQ(bend->tracks[1].target, "tip");
    EXPECT_EQ(bend->wrapMode, engine::AnimationClip::WrapMode::ClampForever);
    auto gone = set->clip("gone");
    ASSERT_TRUE(gone);
    EXPECT_FLOAT_EQ(gone->length, 2);
    ASSERT_EQ(gone->events.size(), 1u);  // a missing asset keeps the game's hooks
    auto bob = set->clip("bob");
    ASSERT_TRUE(bob && bob->frames);
    EXPECT_FLOAT_EQ(bob->length, 0.2f);
    // Drawn over "bend" at 0.1 s: the root comes from it, the tip's offset adds to its bend.
    auto nod = set->clip("nod");
    ASSERT_TRUE(nod);
    EXPECT_EQ(nod->tracks.size(), 2u);
    engine::JointPose p;
    // Track 0 is the tip, the one the authored clip lists; the root's track is added from "bend".
    // At 1 s the authored offset is 90 degrees about x, and "bend" at 0.1 s has the tip at -90
    // about z. The offset is the left factor, and swapping the two would give another rotation.
    nod->sample(nod->tracks[0], 1, false, engine::JointPose{}, p);
    EXPECT_NEAR(engine::angle(p.rotation, engine::Quat::euler({90, 0, 0}) * engine::Quat::euler({0, 0, -90})),
                0, 0.5);

    // An authored clip that cannot be found fails the whole set, unlike a missing IQM, which only
    // becomes a placeholder. The log is cleared first so that the message found belongs to this
    // load.
    content.write("anim/broken.clipset.json", R"({"clips": {"x": {"clip": "anim/clips/none.clip.json"}}})");
    engine::Log::clear();
    EXPECT_FALSE(engine::ClipSet::find("broken"));
    EXPECT_TRUE(engine::Log::contains("anim/broken.clipset.json: /clips/x/clip"));
}

TEST_F(Models, SkinnedModelPosesFollowTheClipAndAttachmentsFollowBones) {
    auto* robot = engine::GameObject::create("Robot");
    robot->transform().setPosition({5, 0, 0});
    auto* model = robot->addComponent<engine::SkinnedModel>();
    model->setData(engine::SkinnedModel::loadShared("assets/tiny/tiny.iqm"));
    ASSERT_TRUE(model->data());
    auto* mount = engine::GameObject::create("Mount", &robot->transform());
    auto* att = mount->addComponent<engine::BoneAttachment>();
    att->bone = "tip";
    att->positionOffset = {0, 1, 0};
    auto* anim = robot->addComponent<engine::Animation>();
    anim->clipSet = "tiny";
    anim->setClips({engine::ClipSet::find("tiny")->clip("bend")});
    h.step(1, 0.01);
    expectNear(mount->transform().position(), {5, 2, 0});  // rest: tip at y 1, offset 1 more
    ASSERT_TRUE(anim->play("bend"));
    h.step(10, 0.01);  // 0.1 s: frame 1, the tip turned a quarter about our z axis
    std::vector<Vec3> skinned;
    // Skinned vertices are in model space, so the robot's x of 5 does not show here, while the
    // mount below is checked in world space.
    model->data()->skin(model->skinMatrices(), skinned, nullptr);
    expectNear(skinned[2], {1, 1, 0});
    // The offset (0,1,0) turns with the bone and becomes (1,0,0). Added to the tip at (5,1,0),
    // that gives (6,1,0).
    expectNear(mount->transform().position(), {6, 1, 0});
    expectNear(mount->transform().up(), {1, 0, 0});

    engine::Log::clear();
    att->bone = "nose";
    auto* other = engine::GameObject::create("Other", &robot->transform());
    auto* bad = other->addComponent<engine::BoneAttachment>();
    bad->bone = "nose";
    h.step(2, 0.01);
    EXPECT_TRUE(engine::Log::contains("no bone \"nose\""));
}

TEST_F(Models, VertexAnimationBlendsFramesAndCrossFadesBetweenRanges) {
    auto* person = engine::GameObject::create("Person");
    auto* model = person->addComponent<engine::VertexAnimModel>();
    model->model = "assets/tiny/person.md2";
    model->awake();
    ASSERT_TRUE(model->data());
    auto* anim = person->addComponent<engine::Animation>();
    auto set = engine::ClipSet::find("tiny");
    anim->setClips({set->clip("bob"), set->clip("stand")});
    ASSERT_TRUE(anim->play("bob"));
    h.step(1, 0.05);  // half way from frame 0 to frame 1
    int a, b;
    float t;
    model->primaryBlend(a, b, t);
    // The pair may come as 0 and 1 or as 1 and 0; at t 0.5 both mean the same blend.
    EXPECT_EQ(a + b, 1);
    EXPECT_NEAR(t, 0.5f, 1e-4);
    std::vector<Vec3> pos;
    model->blendedPositions(pos);
    expectNear(pos[0], {0, 1, 0});
    h.step(1, 0.05);  // a whole frame: frame 1
    model->blendedPositions(pos);
    expectNear(pos[0], {0, 2, 0});
    ASSERT_TRUE(anim->crossFade("stand", 0.2f));
    h.step(1, 0.05);  // a quarter of the way to "stand" (frame 0); "bob" is half way to frame 0
    // Weights of both clips must add up to 1, or the blended body would shrink or grow during a
    // fade. Here 0.05 of 0.2 s gives "stand" 0.25 at y 0, and "bob" keeps 0.75 at y 1, half way
    // between 2 and 0, so y is 0.75.
    float total = 0;
    for (auto& [f, w] : model->frameWeights()) total += w;
    EXPECT_NEAR(total, 1, 1e-4);
    model->blendedPositions(pos);
    EXPECT_NEAR(pos[0].y, 0.75f * 1.0f, 1e-3);
    // The fade is now 0.25 s old, past its 0.2 s, so "stand" alone decides the position.
    h.step(4, 0.05);
    model->blendedPositions(pos);
    expectNear(pos[0], {0, 0, 0});
}

}  // namespace

namespace {

TEST_F(Models, ReachesTurnTheArmSoItsEndMeetsTheGoal) {
    auto data = std::make_shared<engine::SkinnedMeshData>();
    auto& j = data->skeleton.joints;
    j.push_back({"body", -1, {}});
    j.push_back({"upper", 0, {{0, 2, 0}, {}, {1, 1, 1}}});
    j.push_back({"lower", 1, {{0, -1, 0}, {}, {1, 1, 1}}});
    j.push_back({"end", 2, {{0, -1, 0}, {}, {1, 1, 1}}});
    j.push_back({"goal", 0, {{1, 1.5f, 0.5f}, {}, {1, 1, 1}}});
    data->skeleton.computeInverseBind();
    auto* o = engine::GameObject::create("Arm");
    auto* m = o->addComponent<engine::SkinnedModel>();
    // An entry names the upper joint, the lower joint, the end and the goal, in that order. The
    // second entry swaps two of them, so it is no parent-to-child chain and must be logged without
    // spoiling the first.
    m->ik = {"upper,lower,end,goal", "upper,end,lower,goal"};
    engine::Log::clear();
    m->setData(data);
    // The goal is about 1.59 from the shoulder at (0,2,0), within the arm's reach of 2 (two bones
    // of length 1). The body sits at the origin, so the goal's local position is also its model
    // position.
    m->setLocalPose(4, {{1.2f, 1.0f, 0.3f}, {}, {1, 1, 1}});  // the goal moves; the arm follows
    m->updateMatrices();
    expectNear(m->jointMatrices()[3].translation(), {1.2f, 1.0f, 0.3f});
    expectNear(m->jointMatrices()[1].translation(), {0, 2, 0});  // the shoulder stays
    EXPECT_NEAR((m->jointMatrices()[2].translation() - m->jointMatrices()[1].translation()).length(), 1,
                1e-3);
    EXPECT_TRUE(engine::Log::contains("ik \"upper,end,lower,goal\" is not"));
    // Out of reach: the arm points at the goal, fully stretched.
    m->setLocalPose(4, {{0, 2, 5}, {}, {1, 1, 1}});
    // The goal is 5 away along z but the arm reaches only 2, so the end stops at (0,2,2).
    m->updateMatrices();
    expectNear(m->jointMatrices()[3].translation(), {0, 2, 2}, 1e-2f);
}

}  // namespace
