/*
 * Checks how AnimationClip turns play time into poses and events. Play time is first wrapped into
 * the clip, local time then picks and blends keys or frames, and an interval of play time yields
 * the events it crossed. Clips come either from JSON through parse(), which covers the loader too,
 * or are filled in by hand where only timing matters. Faulty documents must be refused with an
 * error that begins with the path of the fault.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"

namespace {

using engine::AnimationClip;
using engine::JointPose;
using engine::Quat;
using engine::Vec3;
using W = AnimationClip::WrapMode;

// A refused document fails the test with the loader's message, but the null pointer is still
// returned, so callers need ASSERT_TRUE before they dereference it.
std::shared_ptr<AnimationClip> parse(const char* text) {
    std::string error;
    auto c = AnimationClip::fromJson(nlohmann::json::parse(text), error);
    EXPECT_TRUE(c) << error;
    return c;
}

TEST(AnimationClip, WrapModesMapPlayTimeIntoTheClip) {
    AnimationClip c;
    c.length = 2;
    struct Case {
        W mode;
        double t;
        float expected;
    } cases[] = {
        {W::Once, 1.5, 1.5f}, {W::Once, 3, 2},          {W::ClampForever, 7, 2},  {W::Loop, 2.5, 0.5f},
        {W::Loop, 4, 0},      {W::PingPong, 2.5, 1.5f}, {W::PingPong, 4.5, 0.5f}, {W::Loop, -0.5, 1.5f},
    };
    // With length 2, PingPong at 2.5 is half a second into the way back, so 2 - 0.5 = 1.5, and at
    // 4.5 a new round has begun. Loop maps 4 to 0, not to 2, and wraps -0.5 up to 1.5.
    for (auto& k : cases)
        EXPECT_NEAR(c.localTime(k.t, k.mode), k.expected, 1e-5) << int(k.mode) << " at " << k.t;
}

TEST(AnimationClip, LinearSmoothAndLoopingSamples) {
    // The samples below reach tracks by index, 0 to 2 for a, b and r. The names are in
    // alphabetical order, so sorting the JSON keys leaves the indices as they are.
    auto c = parse(R"({"length": 2, "tracks": {
        "a": {"position": [[0, [0,0,0]], [1, [2,0,0]]]},
        "b": {"position": [[0, [0,0,0]], [1, [2,0,0]]], "interpolation": "smooth"},
        "r": {"rotation": [[0, [0,0,0]], [1, [0,90,0]]]}}})");
    ASSERT_TRUE(c);
    JointPose rest, p;
    c->sample(c->tracks[0], 0.25f, false, rest, p);
    EXPECT_NEAR(p.position.x, 0.5f, 1e-5);
    c->sample(c->tracks[1], 0.25f, false, rest, p);
    EXPECT_LT(p.position.x, 0.5f);  // eases in
    // Easing is symmetric, so halfway between the keys the smooth track meets the linear one at x
    // = 1.
    c->sample(c->tracks[1], 0.5f, false, rest, p);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5);
    // Past the last key: held when played once, blended back to the first key when looping.
    c->sample(c->tracks[0], 1.5f, false, rest, p);
    EXPECT_NEAR(p.position.x, 2.0f, 1e-5);
    // The last key is at 1 and the loop closes at 2, so 1.5 is halfway from x = 2 back to x = 0.
    c->sample(c->tracks[0], 1.5f, true, rest, p);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-5);
    c->sample(c->tracks[2], 0.5f, false, rest, p);
    EXPECT_NEAR(engine::angle(p.rotation, Quat::euler({0, 45, 0})), 0, 0.1);
}

TEST(AnimationClip, RelativeKeysTurnAboutTheFrameAxes) {
    auto c = parse(
        R"({"relative": true, "tracks": {"leg": {"rotation": [[0, [-90,0,0]]], "position": [[0, [0,0,1]]]}}})");
    ASSERT_TRUE(c);
    auto& tr = c->tracks[0];
    // The parent is turned a quarter about y: "pitch about the character's x" is the parent's z.
    tr.frame = Quat::euler({0, 90, 0});
    // Relative keys add to this base: one unit up in the parent, not turned.
    tr.base = JointPose{{0, 1, 0}, Quat{}, Vec3::one()};
    JointPose p;
    c->sample(tr, 0, false, JointPose{}, p);
    // A hanging leg points along -y. The pose turns it in the parent's axes and frame takes the
    // result to the character's, where -90 about x carries -y to +z.
    Vec3 inCharacter = tr.frame * (p.rotation * Vec3{0, -1, 0});
    EXPECT_NEAR(inCharacter.z, 1, 1e-4);  // the leg swings forward in the character's axes
    Vec3 moved = tr.frame * p.position;
    EXPECT_NEAR(moved.z, 1, 1e-4);
    EXPECT_NEAR(moved.y, 1, 1e-4);
}

// An interval leaves out its start and includes its end, so 0.4..0.5 fires "mid" and 0.5..0.6 does
// not. The fresh flag adds the start, which lets an event at 0 fire when play begins. PingPong
// from 0.4 to 1.6 passes "mid" at 0.5 and again at 1.5 on the way back.
TEST(AnimationClip, EventsFireOncePerPassWhateverTheSteps) {
    AnimationClip c;
    c.length = 1;
    c.events = {{0.0f, "start", {}}, {0.5f, "mid", {}}};
    struct Case {
        W mode;
        double from, to;
        bool fresh;
        std::vector<std::string> expected;
    } cases[] = {
        {W::Loop, 0, 0.25, true, {"start"}},
        {W::Loop, 0, 0.25, false, {}},
        {W::Loop, 0.4, 0.5, false, {"mid"}},
        {W::Loop, 0.5, 0.6, false, {}},
        {W::Loop, 0.9, 1.6, false, {"start", "mid"}},
        {W::Loop, 0.4, 2.6, false, {"mid", "start", "mid", "start", "mid"}},
        {W::Once, 0.4, 5, false, {"mid"}},
        {W::Once, 2, 5, false, {}},
        {W::PingPong, 0.4, 1.6, false, {"mid", "mid"}},
    };
    for (auto& k : cases) {
        std::vector<const AnimationClip::Event*> out;
        c.eventsBetween(k.from, k.to, k.fresh, k.mode, out);
        std::vector<std::string> names;
        for (auto* e : out) names.push_back(e->function);
        EXPECT_EQ(names, k.expected) << int(k.mode) << " " << k.from << ".." << k.to;
    }
    // Small steps over many loops land each event exactly once per loop.
    int mids = 0;
    double t = 0;
    // The end passed in one step is the same sum that becomes the next step's start, so the
    // intervals join without gap or overlap. Only the first step is fresh.
    for (int i = 0; i < 1000; ++i, t += 0.3 / 60.0) {
        std::vector<const AnimationClip::Event*> out;
        c.eventsBetween(t, t + 0.3 / 60.0, i == 0, W::Loop, out);
        for (auto* e : out) mids += e->function == "mid";
    }
    EXPECT_EQ(mids, 5);  // 5 s of play
}

TEST(AnimationClip, FaultyDocumentsSayWhere) {
    struct Case {
        const char* doc;
        const char* where;
    } cases[] = {
        {R"({"wrap": "sometimes"})", "/wrap"},
        {R"({"tracks": {"a": {"position": [[1, [0,0,0]], [0.5, [0,0,0]]]}}})", "/tracks/a/position/1"},
        {R"({"tracks": {"a": {"rotation": [[0, [0,0]]]}}})", "/tracks/a/rotation/0"},
        {R"({"tracks": {"a": {"wobble": []}}})", "/tracks/a/wobble"},
        {R"({"events": [{"time": 0.1}]})", "/events/0"},
        {R"({"events": [{"time": -1, "function": "f"}]})", "/events/0/time"},
        {R"({"events": [{"time": 0, "function": "f", "upwards": 1}]})", "/events/0/upwards"},
        {R"({"frames": {"first": 5, "last": 2}})", "/frames"},
        {R"({"length": -1})", "/length"},
    };
    for (auto& k : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::fromJson(nlohmann::json::parse(k.doc), error)) << k.doc;
        // Searching backwards from position 0 can match only at the start, so the error has to
        // begin with the path, while the wording after it is free.
        EXPECT_EQ(error.rfind(k.where, 0), 0u) << k.doc << ": " << error;
    }
}

TEST(AnimationClip, FrameRanges) {
    // Frames 10 to 13 are four frames, both ends counted, and at 4 fps they last one second.
    auto c = parse(R"({"frames": {"first": 10, "last": 13, "fps": 4}})");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->length, 1);
    int a, b;
    float u;
    // 0.375 s at 4 fps is 1.5 frames in: between 11 and 12, halfway.
    c->sampleFrames(0.375f, true, a, b, u);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
    EXPECT_NEAR(u, 0.5f, 1e-5);
    c->sampleFrames(0.875f, true, a, b, u);  // the last frame blends into the first
    EXPECT_EQ(a, 13);
    EXPECT_EQ(b, 10);
    // Without looping, the end of the clip holds the last frame on both sides instead of blending
    // into frame 10.
    c->sampleFrames(1.0f, false, a, b, u);
    EXPECT_EQ(a, 13);
    EXPECT_EQ(b, 13);
}

}  // namespace
