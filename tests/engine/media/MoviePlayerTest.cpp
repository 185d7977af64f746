#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"
#include "engine/media/MovieModule.h"
#include "engine/media/MoviePlayer.h"
#include "tests/engine/media/MovieFixtures.h"
#include "tests/support/Harness.h"

using engine::GameObject;
using engine::MoviePlayer;
using engine::Time;
using mediatest::FixtureMovie;

namespace {

// Waits for a movie from another object, the way a splash scene's sequence would.
struct MovieWaiter : engine::Behaviour {
    double resumedAt = -1;
    engine::Routine waitFor(MoviePlayer* player) {
        co_await player->untilFinished();
        resumedAt = Time::unscaledTime();
    }
};

class Playback : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerType<MoviePlayer>("MoviePlayer");
        engine::registerType<MovieWaiter>("MovieWaiter");
        dir_ = testing_support::makeTempDir("sw-media-play");
        movie_ = dir_ + "/ten.mp4";
        std::string error;
        ASSERT_TRUE(mediatest::writeMovie(movie_, {64, 48, 10, 10, true}, &error)) << error;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    MoviePlayer* makePlayer() { return GameObject::create("Movie")->addComponent<MoviePlayer>(); }
    MovieWaiter* waitFor(MoviePlayer* p) {
        auto* w = GameObject::create("Waiter")->addComponent<MovieWaiter>();
        w->startRoutine(w->waitFor(p));
        return w;
    }
    // Frames of `dt` until `done` holds, with real time between them for the worker: how many
    // it took, or -1 if it never does (a movie that never starts or never ends).
    static int stepUntil(testing_support::Harness& h, const std::function<bool()>& done,
                         double dt = 1.0 / 60) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int frames = 0;
        for (; !done(); ++frames) {
            if (std::chrono::steady_clock::now() > giveUp) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.step(1, dt);
        }
        return frames;
    }
    // Until the first picture is up.
    static bool stepUntilShown(testing_support::Harness& h, MoviePlayer* p, double dt = 1.0 / 60) {
        return stepUntil(
                   h, [p] { return p->frame() != nullptr || !p->isPlaying(); }, dt) >= 0 &&
               p->frame();
    }
    std::string dir_, movie_;
};

// The picture on screen at every frame is the one whose time has come on the unscaled clock,
// for short and long frames alike, and the movie ends when its last picture has had its time.
// With frames of a set length the clock runs from play(), every run alike; in a window it
// starts in the frame the first picture came in, and stands while the movie opens.
TEST_F(Playback, FollowsTheUnscaledClockFrameByFrame) {
    const double frameLengths[] = {1.0 / 64, 1.0 / 30, 0.0625, 0.25};
    for (bool realTime : {false, true})
        for (double dt : frameLengths) {
            SCOPED_TRACE((realTime ? "in a window, dt " : "set frame length, dt ") + std::to_string(dt));
            testing_support::Harness h;
            Time::setRealTime(realTime);
            Time::setTimeScale(0);  // a paused game does not hold the movie
            auto* player = makePlayer();
            auto* waiter = waitFor(player);
            ASSERT_TRUE(player->play(movie_));
            if (realTime) {
                ASSERT_GE(stepUntil(
                              h,
                              [&] {
                                  EXPECT_TRUE(player->isPlaying());
                                  EXPECT_EQ(player->time(), 0);
                                  return player->frame() != nullptr;
                              },
                              dt),
                          0);
                EXPECT_EQ(player->frame()->index, 0);
            }
            // Off the picture boundaries, so the expected picture is never a rounding question.
            h.step(1, 0.003);
            double t = 0.003;
            while (t < 1.0) {
                ASSERT_TRUE(player->isPlaying()) << t;
                ASSERT_NE(player->frame(), nullptr) << t;
                int64_t expected = std::min<int64_t>(9, int64_t(std::floor(t * 10)));
                EXPECT_EQ(player->frame()->index, expected) << t;
                EXPECT_NEAR(player->time(), t, 1e-9);
                auto c = mediatest::pixel(player->frame()->rgba, 64, 32, 12);
                EXPECT_TRUE(
                    mediatest::near(c, mediatest::kPalette[expected % mediatest::kPalette.size()], 14))
                    << t;
                EXPECT_LT(waiter->resumedAt, 0);
                h.step(1, dt);
                t += dt;
            }
            EXPECT_TRUE(player->finished());
            EXPECT_FALSE(player->isPlaying());
            EXPECT_FALSE(player->wasSkipped());
            EXPECT_EQ(player->frame(), nullptr);
            h.step(1, dt);
            EXPECT_NEAR(waiter->resumedAt, Time::unscaledTime() - dt, 1e-9);  // the frame it ended in
        }
}

TEST_F(Playback, SkipEndsAtOnceAndReleasesTheWaiter) {
    testing_support::Harness h;
    auto* player = makePlayer();
    auto* waiter = waitFor(player);
    player->skip();  // nothing playing: nothing to skip
    EXPECT_FALSE(player->finished());
    EXPECT_FALSE(player->wasSkipped());

    ASSERT_TRUE(player->play(movie_));
    ASSERT_TRUE(stepUntilShown(h, player));
    h.step(20, 1.0 / 60);
    ASSERT_TRUE(player->isPlaying());
    player->skip();
    EXPECT_TRUE(player->finished());
    EXPECT_TRUE(player->wasSkipped());
    EXPECT_EQ(player->frame(), nullptr);
    double skippedAt = Time::unscaledTime();
    h.step(1, 1.0 / 60);
    EXPECT_NEAR(waiter->resumedAt, skippedAt + 1.0 / 60, 1e-9);

    // Playing again starts from the first picture.
    ASSERT_TRUE(player->play(movie_));
    EXPECT_FALSE(player->wasSkipped());
    ASSERT_TRUE(stepUntilShown(h, player, 0.01));
    EXPECT_EQ(player->frame()->index, 0);
}

struct Unplayable {
    const char* name;
    std::string file;  // relative to the test folder, or a name looked up by locate()
    std::string bytes;
    const char* logged;
    bool knownAtOnce;  // play() can tell without opening the file
};

// What cannot be played is logged once and counts as ended: at once when play() can tell, or as
// soon as the worker's open has failed; whoever waited goes on, and no picture was ever shown.
TEST_F(Playback, UnplayableMoviesCountAsEnded) {
    std::string good = mediatest::readFile(movie_);
    std::string blank = good;
    std::fill(blank.begin() + long(blank.find("mdat")) + 4, blank.end(), '\0');
    const Unplayable cases[] = {
        {"missing", "absent.mp4", "", "absent.mp4: no such file; counted as ended", true},
        {"no name", "", "", "no file named; counted as ended", true},
        {"garbage", "garbage.mp4", mediatest::noise(4096, 5), "garbage.mp4: ", false},
        {"a header but no picture that decodes", "blank.mp4", blank, "blank.mp4: no picture", false},
    };
    for (bool realTime : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (realTime ? ", in a window" : ", set frame length"));
            testing_support::Harness h;
            Time::setRealTime(realTime);
            std::string path = c.file.empty() ? "" : dir_ + "/" + c.file;
            if (!c.bytes.empty()) mediatest::writeFile(path, c.bytes);
            auto* player = makePlayer();
            auto* waiter = waitFor(player);
            EXPECT_EQ(player->play(path), !c.knownAtOnce);
            EXPECT_EQ(player->finished(), c.knownAtOnce);
            EXPECT_EQ(mediatest::logCount(c.logged), c.knownAtOnce ? 1 : 0);
            int frames = stepUntil(h, [&] {
                EXPECT_EQ(player->frame(), nullptr);
                return player->finished();
            });
            ASSERT_GE(frames, 0);
            if (!realTime) {
                EXPECT_LE(frames, 1) << "a frame of set length waits for the worker's answer";
            }
            EXPECT_FALSE(player->isPlaying());
            double endedAt = Time::unscaledTime();
            h.step(1, 1.0 / 60);
            EXPECT_GE(waiter->resumedAt, 0);  // in the frame it ended in, or the next
            EXPECT_LE(waiter->resumedAt, endedAt + 1.0 / 60 + 1e-9);
            h.step(30, 1.0 / 60);
            EXPECT_EQ(mediatest::logCount(c.logged), 1);
            EXPECT_EQ(mediatest::logCount("counted as ended"), 1);
            EXPECT_FALSE(engine::MovieModule::loaded());
        }
}

// An object that goes away takes its movie with it; whoever waited goes on.
TEST_F(Playback, DeactivatingOrDestroyingThePlayerEndsTheWait) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        testing_support::Harness h;
        auto* player = makePlayer();
        auto* waiter = waitFor(player);
        ASSERT_TRUE(player->play(movie_));
        h.step(5, 1.0 / 60);
        if (destroy) {
            engine::Destroy(&player->gameObject());
        } else {
            player->gameObject().setActive(false);
            EXPECT_TRUE(player->finished());
        }
        h.step(2, 1.0 / 60);
        EXPECT_GE(waiter->resumedAt, 0);
    }
}

// A scene can name the movie; a bare name is found in the content folder's movies/.
TEST_F(Playback, ContentStartsAMovieFoundInTheContentFolder) {
    testing_support::Harness h;
    testing_support::TempContent content;
    content.write("movies/intro.mp4", mediatest::readFile(movie_));
    content.write("scenes/Intro.scene.json", R"({"objects": [
        {"name": "Screen", "components": [{"type": "MoviePlayer", "file": "intro.mp4", "playOnStart": true}]}
    ]})");
    EXPECT_EQ(MoviePlayer::locate("intro.mp4"), engine::Paths::content("movies/intro.mp4"));
    EXPECT_EQ(MoviePlayer::locate(movie_), movie_);
    ASSERT_EQ(h.load("Intro"), "");
    h.step(1, 0.05);
    auto* player = h.component<MoviePlayer>("/Screen");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(stepUntilShown(h, player, 0.05));
    h.runFor(1.1, 0.05);
    EXPECT_TRUE(player->finished());
}

}  // namespace

namespace {

// The movie's sound plays with its pictures and stops when the movie is skipped.
TEST_F(Playback, TheSoundTrackPlaysWithThePicturesAndStopsOnSkip) {
    testing_support::Harness h;
    auto* player = makePlayer();
    ASSERT_TRUE(player->play(movie_));
    ASSERT_TRUE(stepUntilShown(h, player));
    auto* sound = player->getComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr) << "the sound starts with the first picture";
    ASSERT_NE(sound->clip(), nullptr);
    EXPECT_NEAR(sound->clip()->length(), 1.0, 0.1) << "ten pictures at ten a second";
    h.step(5, 1.0 / 60);
    EXPECT_TRUE(sound->isPlaying());
    player->skip();
    h.step(1, 1.0 / 60);
    EXPECT_FALSE(sound->isPlaying());
}

// The decoding module is mapped only while a movie plays: played to its end or skipped, it goes.
TEST_F(Playback, TheDecodingModuleIsLoadedOnlyWhileAMoviePlays) {
    testing_support::Harness h;
    auto* player = makePlayer();
    EXPECT_FALSE(engine::MovieModule::loaded());
    ASSERT_TRUE(player->play(movie_));
    ASSERT_TRUE(stepUntilShown(h, player));
    EXPECT_TRUE(engine::MovieModule::loaded());
    h.step(90, 1.0 / 60);  // past its one second
    ASSERT_TRUE(player->finished());
    EXPECT_FALSE(engine::MovieModule::loaded());

    ASSERT_TRUE(player->play(movie_));
    h.step(5, 1.0 / 60);
    player->skip();
    EXPECT_FALSE(engine::MovieModule::loaded());
}

struct UnfitModule {
    const char* name;
    std::string path;
    std::string bytes;
};

// Without a usable decoding module the movie is logged once and counts as ended as soon as the
// worker has found that out; the game goes on.
TEST_F(Playback, AMissingOrUnfitModuleSkipsTheMovie) {
    const UnfitModule cases[] = {
        {"missing", dir_ + "/absent.so", ""},
        {"not a library", dir_ + "/noise.so", mediatest::noise(4096, 9)},
        {"a library without the entry points", "libm.so.6", ""},
    };
    for (bool realTime : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (realTime ? ", in a window" : ", set frame length"));
            if (!c.bytes.empty()) mediatest::writeFile(c.path, c.bytes);
            engine::MovieModule::setPathForTests(c.path);
            testing_support::Harness h;
            Time::setRealTime(realTime);
            auto* player = makePlayer();
            auto* waiter = waitFor(player);
            EXPECT_TRUE(player->play(movie_));  // the file is there; the module is the worker's to find
            int frames = stepUntil(h, [&] { return player->finished(); });
            ASSERT_GE(frames, 0);
            if (!realTime) {
                EXPECT_LE(frames, 1);
            }
            EXPECT_EQ(player->frame(), nullptr);
            EXPECT_FALSE(engine::MovieModule::loaded());
            h.step(1, 1.0 / 60);
            EXPECT_GE(waiter->resumedAt, 0);
            h.step(30, 1.0 / 60);
            EXPECT_EQ(mediatest::logCount("the movie module cannot be loaded"), 1);
        }
    engine::MovieModule::setPathForTests("");
    testing_support::Harness h;
    auto* player = makePlayer();
    EXPECT_TRUE(player->play(movie_));
    EXPECT_TRUE(stepUntilShown(h, player));
}

struct CutShort {
    const char* name;
    bool afterTheOpen;  // else at once, while the worker is still opening
    enum { Skip, Destroy, Deactivate, PlayAgain } how;
};

// A movie cut short at any point, the open still under way included, ends without a hang or a
// crash, lets whoever waited go on and closes the module; played again, it starts afresh.
TEST_F(Playback, AMovieCutShortWhileOpeningOrPlayingEndsCleanly) {
    const CutShort cases[] = {
        {"skipped right after play", false, CutShort::Skip},
        {"destroyed right after play", false, CutShort::Destroy},
        {"deactivated right after play", false, CutShort::Deactivate},
        {"played again right after play", false, CutShort::PlayAgain},
        {"skipped after the open", true, CutShort::Skip},
        {"destroyed after the open", true, CutShort::Destroy},
        {"played again after the open", true, CutShort::PlayAgain},
    };
    for (bool realTime : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (realTime ? ", in a window" : ", set frame length"));
            testing_support::Harness h;
            Time::setRealTime(realTime);
            auto* player = makePlayer();
            auto* waiter = waitFor(player);
            ASSERT_TRUE(player->play(movie_));
            if (c.afterTheOpen) {
                ASSERT_TRUE(stepUntilShown(h, player));
            }
            switch (c.how) {
                case CutShort::Skip:
                    player->skip();
                    break;
                case CutShort::Destroy:
                    engine::Destroy(&player->gameObject());
                    break;
                case CutShort::Deactivate:
                    player->gameObject().setActive(false);
                    break;
                case CutShort::PlayAgain:
                    ASSERT_TRUE(player->play(movie_));
                    break;
            }
            if (c.how == CutShort::PlayAgain) {
                ASSERT_TRUE(stepUntilShown(h, player));
                EXPECT_EQ(player->frame()->index, 0);
                EXPECT_LE(player->time(), 1.0 / 60 + 1e-9);  // its clock from the new start
                EXPECT_LT(waiter->resumedAt, 0);
                player->skip();
            }
            h.step(2, 1.0 / 60);
            EXPECT_GE(waiter->resumedAt, 0);
            EXPECT_FALSE(engine::MovieModule::loaded());
            EXPECT_FALSE(engine::Log::contains("counted as ended")) << "cut short is not a failure";
        }
}

}  // namespace
