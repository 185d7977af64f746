// Playback on the null device: scheduling on the audio clock, alternating sources, pause and
// resume, pitch, one-shots, loops, 3D placement and the clock itself.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace audio_test;

TEST(AudioClock, FollowsRealFrameTimeWhateverTheTimeScale) {
    AudioRig r;
    engine::Time::setTimeScale(0.3f);
    r.h.step(30, kDt);
    EXPECT_NEAR(engine::Time::audioTime(), 0.5, 1e-9);
    r.h.step(1, 1.0);  // longer than the game's frame cap: the clock must not lose time
    EXPECT_NEAR(engine::Time::audioTime(), 1.5, 1e-9);
    EXPECT_EQ(r.frames(), 72000u);
}

TEST(ScheduledPlay, StartsOnTheSampleOfItsAudioTime) {
    AudioRig r;
    auto& s = r.source(constantClip(4800, 0.5f));
    r.h.step(1, kDt);
    const uint64_t target = 2400 + 123;
    s.playScheduled(static_cast<double>(target) / 48000.0);
    EXPECT_TRUE(s.isPlaying());  // waiting counts as playing, as callers test before rescheduling
    r.h.step(6, kDt);
    EXPECT_EQ(r.left(target - 1), 0.0f);
    EXPECT_EQ(r.left(target), 0.5f);
    EXPECT_EQ(r.right(target), 0.5f);
}

TEST(ScheduledPlay, TimeAlreadyPastStartsAtOnce) {
    AudioRig r;
    auto& s = r.source(constantClip(4800, 0.5f));
    r.h.step(2, kDt);
    s.playScheduled(0.001);
    r.h.step(1, kDt);
    EXPECT_EQ(r.left(2 * kFrame - 1), 0.0f);
    EXPECT_EQ(r.left(2 * kFrame), 0.5f);
}

// Automatic fire: shots every 0.1 s, each scheduled 0.1 s ahead, alternating between two
// sources; a shot lasts 0.25 s. A source's earlier shot must run until its next one starts, and
// the other source's shot must not be touched at all.
TEST(ScheduledPlay, AlternatingSourcesDoNotCutEachOther) {
    AudioRig r;
    auto shot = constantClip(12000, 0.125f);  // 0.25 s
    engine::AudioSource* sources[2] = {&r.source(shot, "A"), &r.source(shot, "B")};
    const double t0 = 0.2, rate = 0.1;
    const int shots = 6;
    int next = 0;
    while (engine::Time::audioTime() < 1.2) {
        double now = engine::Time::audioTime();
        while (next < shots && now > t0 + next * rate - 0.1) {
            sources[next % 2]->playScheduled(t0 + next * rate);
            ++next;
        }
        r.h.step(1, kDt);
    }
    ASSERT_EQ(next, shots);
    auto expectedVoices = [&](double t) {
        int n = 0;
        for (int k = 0; k < shots; ++k) {
            double start = t0 + k * rate;
            double end = start + 0.25;
            if (k + 2 < shots) end = std::min(end, t0 + (k + 2) * rate);  // same source's next shot
            n += (t >= start && t < end) ? 1 : 0;
        }
        return n;
    };
    for (double t = 0.175; t < 1.1; t += 0.05) {
        size_t i = static_cast<size_t>(std::lround(t * 48000));
        EXPECT_NEAR(r.left(i), 0.125f * expectedVoices(t), 1e-6) << "at " << t << " s";
    }
}

TEST(PauseResume, KeepsThePosition) {
    AudioRig r;
    auto& s = r.source(rampClip(30000));
    s.play();
    r.h.step(3, kDt);
    ASSERT_TRUE(s.isPlaying());
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    double heldAt = s.time();
    r.h.step(5, kDt);
    EXPECT_DOUBLE_EQ(s.time(), heldAt);
    size_t resumeAt = r.frames();
    s.resume();
    EXPECT_TRUE(s.isPlaying());
    r.h.step(1, kDt);
    // Everything mixed before the pause, then silence, then the clip goes on where it stopped.
    size_t playedFrom = 0;
    size_t played = static_cast<size_t>(std::lround(heldAt * 48000));
    EXPECT_EQ(r.left(playedFrom + played - 1) * 32768, static_cast<float>(played - 1));
    EXPECT_EQ(r.left(resumeAt - 1), 0.0f);
    EXPECT_EQ(r.left(resumeAt) * 32768, static_cast<float>(played));
}

TEST(PauseResume, PlayAfterPauseStartsAgainFromTheStart) {
    AudioRig r;
    auto& s = r.source(rampClip(30000));
    s.play();
    r.h.step(3, kDt);
    s.pause();
    r.h.step(1, kDt);
    size_t at = r.frames();
    s.play();
    r.h.step(1, kDt);
    EXPECT_EQ(r.left(at), 0.0f);
    EXPECT_EQ(r.left(at + 10) * 32768, 10.0f);
}

TEST(Pitch, ResamplesToTheRightLength) {
    struct Case {
        int rate;
        float pitch;
        int expectedFrames;
    } cases[] = {{48000, 1.0f, 2400}, {24000, 1.0f, 4800}, {48000, 2.0f, 1200},
                 {48000, 0.5f, 4800}, {44100, 1.0f, 2612}, {22050, 0.3f, 17415}};
    for (auto c : cases) {
        AudioRig r;
        auto& s = r.source(constantClip(2400, 0.25f, c.rate));
        s.pitch = c.pitch;
        s.play();
        r.h.step(60, kDt);
        size_t sounding = 0;
        for (size_t i = 0; i < r.frames(); ++i) sounding += r.left(i) != 0.0f ? 1 : 0;
        EXPECT_NEAR(static_cast<double>(sounding), c.expectedFrames, 1.0)
            << c.rate << " Hz at pitch " << c.pitch;
        EXPECT_FALSE(s.isPlaying());
    }
}

TEST(OneShots, OverlapAtTheirOwnVolumeScale) {
    AudioRig r;
    auto clip = constantClip(2400, 0.25f);
    auto& s = r.source(clip);
    s.volume = 0.5f;
    s.playOneShot(clip, 1.0f);
    s.playOneShot(clip, 0.5f);
    EXPECT_TRUE(s.isPlaying());
    r.h.step(2, kDt);
    EXPECT_NEAR(r.left(kFrame + 100), 0.25f * 0.5f * 1.5f, 1e-6);
    r.h.step(3, kDt);
    EXPECT_FALSE(s.isPlaying());
}

TEST(OneShots, CarryTheirOwnPitchFactor) {
    AudioRig r;
    auto clip = constantClip(2400, 0.25f);
    auto& s = r.source(clip);
    s.pitch = 0.5f;
    s.playOneShot(clip, 1.0f, 2.0f);  // 0.5 x 2: plays at the clip's own length
    r.h.step(10, kDt);
    size_t sounding = 0;
    for (size_t i = 0; i < r.frames(); ++i) sounding += r.left(i) != 0.0f ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(sounding), 2400, 1);
}

TEST(Loop, RunsUntilStoppedAndDisablingStops) {
    AudioRig r;
    auto& s = r.source(constantClip(100, 0.25f));
    s.loop = true;
    s.play();
    r.h.step(10, kDt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(r.left(r.frames() - 1), 0.25f);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    r.h.step(2, kDt);
    EXPECT_EQ(r.left(r.frames() - 1), 0.0f);
}

TEST(Volume, ChangesReachAPlayingVoiceWithoutAClick) {
    AudioRig r;
    auto& s = r.source(constantClip(48000, 0.5f));
    s.play();
    r.h.step(2, kDt);
    s.volume = 0.5f;
    r.h.step(3, kDt);
    // Set between frames: the next frame mixes first and passes the change on after, so the
    // block after that one glides to the new level.
    const size_t block = 3 * kFrame;
    EXPECT_NEAR(r.left(block - 1), 0.5f, 1e-6);
    EXPECT_GT(r.left(block + 10), 0.25f);
    EXPECT_LT(r.left(block + 10), 0.5f);
    EXPECT_NEAR(r.left(r.frames() - 1), 0.25f, 1e-6);
}

TEST(Spatial, DistanceAndSideSetTheLevels) {
    struct Case {
        engine::Vec3 at;
        float blend;
        float left, right;
    } cases[] = {
        {{0, 0, 2}, 1, 0.5f, 0.5f},       // ahead, twice the min distance
        {{0, 0, 0.5f}, 1, 1, 1},          // inside the min distance: full level
        {{10, 0, 0}, 1, 0, 0.1f},         // hard right
        {{-4, 0, 0}, 1, 0.25f, 0},        // hard left
        {{10, 0, 0}, 0, 1, 1},            // 2D ignores where it is
        {{10, 0, 0}, 0.5f, 0.5f, 0.55f},  // half way between the two
        {{0, 0, 1000}, 1, 0.02f, 0.02f},  // past the max distance: no further fall
    };
    for (auto c : cases) {
        AudioRig r;
        auto* ear = engine::GameObject::create("Ear");
        ear->addComponent<engine::AudioListener>();
        auto& s = r.source(constantClip(48000, 0.5f));
        s.spatialBlend = c.blend;
        s.maxDistance = 50;
        s.transform().setPosition(c.at);
        r.h.step(1, kDt);
        s.play();
        r.h.step(2, kDt);
        EXPECT_NEAR(r.left(r.frames() - 1), 0.5f * c.left, 1e-4)
            << c.at.x << "," << c.at.z << " blend " << c.blend;
        EXPECT_NEAR(r.right(r.frames() - 1), 0.5f * c.right, 1e-4)
            << c.at.x << "," << c.at.z << " blend " << c.blend;
    }
}

TEST(Spatial, FollowsTheListenerTurning) {
    AudioRig r;
    auto* ear = engine::GameObject::create("Ear");
    ear->addComponent<engine::AudioListener>();
    auto& s = r.source(constantClip(48000, 0.5f));
    s.spatialBlend = 1;
    s.transform().setPosition({0, 0, 1});
    s.play();
    r.h.step(2, kDt);
    ear->transform().setEulerAngles({0, -90, 0});  // turned so the sound is now on one side
    r.h.step(3, kDt);
    float l = r.left(r.frames() - 1), rr = r.right(r.frames() - 1);
    EXPECT_NEAR(std::max(l, rr), 0.5f, 1e-4);
    EXPECT_NEAR(std::min(l, rr), 0.0f, 1e-4);
}

TEST(Voices, EveryVoiceBusyLogsAndSkips) {
    AudioRig r;
    auto clip = constantClip(48000, 0.001f);
    auto& s = r.source(clip);
    for (int i = 0; i < engine::Mixer::kMaxVoices; ++i) s.playOneShot(clip);
    engine::Log::clear();
    s.playOneShot(clip);
    EXPECT_TRUE(engine::Log::contains("voices are busy"));
    s.stop();
    r.h.step(2, kDt);
    EXPECT_EQ(r.audio.mixer().busyVoices(), 0);  // freed once the audio side let go
}

TEST(Device, ThatCannotOpenFallsBackToTheVirtualClock) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing_support::Harness h;
    auto& audio = engine::installAudio(h.engine(), true);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(audio.isVirtual());
    EXPECT_TRUE(engine::Log::contains("cannot open the sound device"));
    h.step(6, 0.1);
    EXPECT_NEAR(engine::Time::audioTime(), 0.6, 1e-9);
}
