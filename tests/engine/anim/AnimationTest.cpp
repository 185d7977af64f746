/*
 * Checks clip playback on a two-object character by reading the arm's position after a known
 * number of frames. The fixture writes the clip files, then builds the character and hands it the
 * loaded clips. Slide and lift hold the arm at 10 on different axes, so x / 10 and y / 10 give the
 * weights of the two clips directly. Events are read from the static record in Recorder.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/SceneBuilder.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace {

using animtest::Recorder;

// Clips on a part "Arm": "slide" moves it along x, "lift" along y; "beat" is a looping clip
// with an event at 0.25 s; "once" plays 0.5 s and stops.
const char* kSet = R"({"clips": {
  "slide": {"clip": "anim/clips/slide.clip.json"},
  "lift": {"clip": "anim/clips/lift.clip.json"},
  "beat": {"clip": "anim/clips/beat.clip.json"},
  "once": {"clip": "anim/clips/once.clip.json"}}})";

class AnimationComponent : public animtest::AnimTest {
  protected:
    void SetUp() override {
        AnimTest::SetUp();
        content.write("anim/test.clipset.json", kSet);
        content.write(
            "anim/clips/slide.clip.json",
            R"({"wrap": "loop", "length": 1, "tracks": {"Arm": {"position": [[0, [10,0,0]], [1, [10,0,0]]]}}})");
        content.write(
            "anim/clips/lift.clip.json",
            R"({"wrap": "loop", "length": 1, "tracks": {"Arm": {"position": [[0, [0,10,0]], [1, [0,10,0]]]}}})");
        content.write(
            "anim/clips/beat.clip.json",
            R"({"wrap": "loop", "length": 1, "tracks": {"Arm": {"position": [[0, [0,0,0]], [1, [0,0,0]]]}},
                          "events": [{"time": 0.25, "function": "Mark", "arg": "beat"}]})");
        // No "length" here: the clip lasts until its last key at 0.5 s.
        content.write("anim/clips/once.clip.json",
                      R"({"wrap": "once", "tracks": {"Arm": {"position": [[0, [0,0,0]], [0.5, [0,0,5]]]}}})");
        root = engine::GameObject::create("Character");
        arm = engine::GameObject::create("Arm", &root->transform());
        root->addComponent<Recorder>();
        anim = root->addComponent<engine::Animation>();
        anim->clipSet = "test";
        // Has to come after the files are written, since the set is looked up by name in an
        // emptied cache.
        auto set = engine::ClipSet::find("test");
        ASSERT_TRUE(set);
        std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
        for (auto& [n, c] : set->clips) clips.push_back(c);
        anim->setClips(clips);
    }
    engine::Vec3 armAt() const { return arm->transform().localPosition(); }

    engine::GameObject* root = nullptr;
    engine::GameObject* arm = nullptr;
    engine::Animation* anim = nullptr;
};

TEST_F(AnimationComponent, CrossFadeBlendsOverThreeTenthsAndStopsTheOthers) {
    ASSERT_TRUE(anim->play("slide"));
    h.step(1, 0.05);
    EXPECT_NEAR(armAt().x, 10, 1e-4);
    ASSERT_TRUE(anim->crossFade("lift"));
    struct Row {
        int frames;
        float lift;
    } rows[] = {{3, 0.5f}, {3, 1.0f}};  // 0.05 s frames: halfway at 0.15 s, done at 0.3 s
    for (auto& r : rows) {
        h.step(r.frames, 0.05);
        EXPECT_NEAR(anim->state("lift")->weight, r.lift, 1e-4);
        EXPECT_NEAR(anim->state("slide")->weight, 1 - r.lift, 1e-4);
        EXPECT_NEAR(armAt().y, 10 * r.lift, 1e-3);
        EXPECT_NEAR(armAt().x, 10 * (1 - r.lift), 1e-3);
    }
    // The faded-out clip is checked one frame after the fade is over, not in the frame where its
    // weight reaches 0.
    h.step(1, 0.05);
    EXPECT_FALSE(anim->isPlaying("slide"));
    EXPECT_TRUE(anim->isPlaying("lift"));
}

TEST_F(AnimationComponent, CrossFadeStopsOtherLayersOnlyWhenAskedTo) {
    using Mode = engine::Animation::PlayMode;
    for (auto mode : {Mode::StopSameLayer, Mode::StopAll}) {
        // Clears what the previous mode left playing, so both passes start alike.
        anim->stop();
        ASSERT_TRUE(anim->play("slide"));
        anim->state("beat")->layer = 1;
        ASSERT_TRUE(anim->crossFade("beat", 0.1f));
        h.step(1, 0.05);
        ASSERT_TRUE(anim->crossFade("lift", 0.1f, mode));
        // 0.2 s is twice the fade time, so the outgoing clips have had time to stop.
        h.step(4, 0.05);
        bool all = mode == Mode::StopAll;
        EXPECT_FALSE(anim->isPlaying("slide"));
        EXPECT_EQ(anim->isPlaying("beat"), !all) << "the clip on the other layer";
        EXPECT_TRUE(anim->isPlaying("lift"));
    }
}

TEST_F(AnimationComponent, PlayStartsAtOnceAndStopsTheLayer) {
    anim->clip = "slide";
    ASSERT_TRUE(anim->play());
    h.step(1, 0.1);
    ASSERT_TRUE(anim->play("lift"));
    h.step(1, 0.1);
    EXPECT_FALSE(anim->isPlaying("slide"));
    EXPECT_NEAR(armAt().y, 10, 1e-4);
    EXPECT_NEAR(armAt().x, 0, 1e-4);
    // A name that is not found returns false and leaves the running clip alone.
    EXPECT_FALSE(anim->play("nonexistent"));
    EXPECT_TRUE(anim->isPlaying("lift"));
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationComponent, AClipPlayedOnceStopsAndKeepsItsLastPose) {
    ASSERT_TRUE(anim->play("once"));
    h.step(5, 0.05);
    EXPECT_TRUE(anim->isPlaying("once"));
    // 5 frames of 0.05 s are 0.25 s, half of the 0.5 s clip; the 6 below carry it past its end.
    EXPECT_NEAR(anim->state("once")->normalizedTime(), 0.5, 1e-4);
    h.step(6, 0.05);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(armAt().z, 5, 1e-4);
    h.step(3, 0.05);
    EXPECT_NEAR(armAt().z, 5, 1e-4);
}

TEST_F(AnimationComponent, SpeedScalesPlay) {
    ASSERT_TRUE(anim->play("once"));
    anim->state("once")->speed = 2;
    h.step(2, 0.05);
    // 2 frames * 0.05 s * speed 2 = 0.2 s of clip time, which puts the arm at 0.2 / 0.5 * 5 = 2
    // along z.
    EXPECT_NEAR(anim->state("once")->time, 0.2, 1e-6);
    EXPECT_NEAR(armAt().z, 2, 1e-3);
}

TEST_F(AnimationComponent, EventsFireOncePerLoopAtTheirTimeAlsoInSlowMotion) {
    for (float scale : {1.0f, 0.3f}) {
        Recorder::calls.clear();
        anim->stop();
        engine::Time::setTimeScale(scale);
        double start = engine::Time::time();
        ASSERT_TRUE(anim->play("beat"));
        // Four loops of game time in 60 Hz frames.
        h.runFor(4.0 / scale + 1e-3);
        // Events are due at 0.25, 1.25, 2.25 and 3.25 s of game time; at scale 0.3 the 4 s of the
        // run take 13.33 s unscaled.
        ASSERT_EQ(Recorder::calls.size(), 4u) << "time scale " << scale;
        for (size_t i = 0; i < Recorder::calls.size(); ++i) {
            EXPECT_EQ(std::get<std::string>(Recorder::calls[i].arg), "beat");
            double due = start + 0.25 + double(i);
            EXPECT_GE(Recorder::calls[i].time, due - 1e-6);
            // An event is seen by the first frame at or after its time, so it may be late by one
            // frame of game time: 1/60 s, or 0.005 s at scale 0.3.
            EXPECT_LT(Recorder::calls[i].time, due + scale / 60.0 + 1e-6);
        }
    }
    // The scale belongs to Time and not to this fixture, so it is put back by hand.
    engine::Time::setTimeScale(1);
}

TEST_F(AnimationComponent, AHigherLayerTakesItsWeightFirst) {
    anim->state("lift")->layer = 1;
    ASSERT_TRUE(anim->play("slide"));
    anim->blend("lift", 0.25f, 0);
    h.step(1, 0.05);
    EXPECT_TRUE(anim->isPlaying("slide"));  // another layer does not stop it
    // Layer 1 takes its 0.25 and leaves 0.75 for layer 0: y = 2.5, x = 7.5.
    EXPECT_NEAR(armAt().y, 2.5f, 1e-3);
    EXPECT_NEAR(armAt().x, 7.5f, 1e-3);
}

TEST_F(AnimationComponent, AnEventMayDestroyItsObject) {
    Recorder::onCall = [this](const std::string&) { engine::Destroy(root); };
    ASSERT_TRUE(anim->play("beat"));
    // The event comes at 0.25 s and the run lasts 0.5 s, so the engine also has to get through the
    // frames after the object is destroyed.
    h.step(30, 1.0 / 60);
    EXPECT_EQ(Recorder::calls.size(), 1u);
    EXPECT_EQ(engine::find("/Character"), nullptr);
}

TEST_F(AnimationComponent, LoadsFromContentAndPlaysTheDefaultClipWhenEnabled) {
    content.write("scenes/a.scene.json", R"({"objects": [{"name": "Actor", "children": [{"name": "Arm"}],
        "components": [{"type": "Animation", "clipSet": "test", "clip": "lift"}]}]})");
    ASSERT_EQ(h.load("a"), "");
    h.step(2, 0.05);
    auto* a = h.component<engine::Animation>("/Actor");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isPlaying("lift"));
    EXPECT_NEAR(h.find("/Actor/Arm")->transform().localPosition().y, 10, 1e-4);
    // Calls the operation by name with one argument, so the fade has its default length; the 10
    // frames below (0.5 s) outlast it.
    auto* op = a->typeInfo()->op("crossFade");
    ASSERT_TRUE(op);
    op->call(*a, std::string("slide"));
    h.step(10, 0.05);
    EXPECT_TRUE(a->isPlaying("slide"));
    EXPECT_FALSE(a->isPlaying("lift"));
}

}  // namespace
