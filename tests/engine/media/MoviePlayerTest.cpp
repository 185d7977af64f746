#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
    std::string dir_, movie_;
};

// The picture on screen at every frame is the one whose time has come on the unscaled clock,
// for short and long frames alike, and the movie ends when its last picture has had its time.
TEST_F(Playback, FollowsTheUnscaledClockFrameByFrame) {
    const double frameLengths[] = {1.0 / 64, 1.0 / 30, 0.0625, 0.25};
    for (double dt : frameLengths) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        testing_support::Harness h;
        Time::setTimeScale(0);  // a paused game does not hold the movie
        auto* player = makePlayer();
        auto* waiter = waitFor(player);
        ASSERT_TRUE(player->play(movie_));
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
            EXPECT_TRUE(mediatest::near(c, mediatest::kPalette[expected % mediatest::kPalette.size()], 14))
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
    h.step(1, 0.01);
    EXPECT_EQ(player->frame()->index, 0);
}

struct Unplayable {
    const char* name;
    std::string file;  // relative to the test folder, or a name looked up by locate()
    std::string bytes;
    const char* logged;
};

// What cannot be played is logged and counts as ended at once, so nothing waits for it.
TEST_F(Playback, UnplayableMoviesCountAsEndedAtOnce) {
    const Unplayable cases[] = {
        {"missing", "absent.mp4", "", "absent.mp4"},
        {"garbage", "garbage.mp4", mediatest::noise(4096, 5), "garbage.mp4"},
        {"no name", "", "", "no file named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h;
        std::string path = c.file.empty() ? "" : dir_ + "/" + c.file;
        if (!c.bytes.empty()) mediatest::writeFile(path, c.bytes);
        auto* player = makePlayer();
        auto* waiter = waitFor(player);
        EXPECT_FALSE(player->play(path));
        EXPECT_TRUE(player->finished());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(engine::Log::contains(c.logged));
        h.step(1, 1.0 / 60);
        EXPECT_GE(waiter->resumedAt, 0);
    }
}

TEST_F(Playback, AMovieWhosePicturesWillNotDecodeEndsInItsFirstFrame) {
    std::string bytes = mediatest::readFile(movie_);
    size_t at = bytes.find("mdat");
    ASSERT_NE(at, std::string::npos);
    std::fill(bytes.begin() + long(at) + 4, bytes.end(), '\0');
    std::string path = dir_ + "/blank.mp4";
    mediatest::writeFile(path, bytes);

    testing_support::Harness h;
    auto* player = makePlayer();
    EXPECT_TRUE(player->play(path));  // its header is fine
    h.step(1, 1.0 / 60);
    EXPECT_TRUE(player->finished());
    EXPECT_TRUE(engine::Log::contains("blank.mp4: no picture"));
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
    auto* sound = player->getComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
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

// Without a usable decoding module the movie is logged once and counts as ended; the game goes on.
TEST_F(Playback, AMissingOrUnfitModuleSkipsTheMovie) {
    const UnfitModule cases[] = {
        {"missing", dir_ + "/absent.so", ""},
        {"not a library", dir_ + "/noise.so", mediatest::noise(4096, 9)},
        {"a library without the entry points", "libm.so.6", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) mediatest::writeFile(c.path, c.bytes);
        engine::MovieModule::setPathForTests(c.path);
        testing_support::Harness h;
        auto* player = makePlayer();
        auto* waiter = waitFor(player);
        EXPECT_FALSE(player->play(movie_));
        EXPECT_TRUE(player->finished());
        EXPECT_TRUE(engine::Log::contains("the movie module cannot be loaded"));
        EXPECT_FALSE(engine::MovieModule::loaded());
        h.step(1, 1.0 / 60);
        EXPECT_GE(waiter->resumedAt, 0);
    }
    engine::MovieModule::setPathForTests("");
    testing_support::Harness h;
    EXPECT_TRUE(makePlayer()->play(movie_));
}

}  // namespace
