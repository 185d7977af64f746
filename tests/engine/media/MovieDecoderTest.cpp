/*
 * Tests movie decoding at two levels: MovieDecoder, which is pulled picture by picture on the
 * calling thread, and MovieStream, which decodes on a worker and is asked for the picture due at a
 * given time. The movies are encoded on the spot into a temporary folder, and each picture's
 * colour follows from its number, so order, orientation and channel order can be checked from
 * pixels. Damaged files are derived from a good one. The stream tests also check that stopping,
 * reopening or destroying a stream leaves no worker behind and the decoding module unloaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/media/MovieDecoder.h"
#include "engine/media/MovieModule.h"
#include "engine/media/MovieStream.h"
#include "tests/engine/media/MovieFixtures.h"
#include "tests/support/Harness.h"

using engine::MovieDecoder;
using engine::MovieFrame;
using mediatest::FixtureMovie;
using mediatest::kPalette;

namespace {

class MovieFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(std::getenv("SW_TEST_LOG") != nullptr);
        dir_ = testing_support::makeTempDir("sw-media");
        // A fatal failure in SetUp keeps the test body from running, so no movie is written to a
        // path without its folder.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        // The error_code overload reports a failed cleanup here instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Returns the path even when encoding failed. EXPECT_TRUE is used because the ASSERT macros
    // need a function that returns void.
    std::string make(const std::string& name, const FixtureMovie& m) {
        std::string path = dir_ + "/" + name, error;
        EXPECT_TRUE(mediatest::writeMovie(path, m, &error)) << error;
        return path;
    }
    std::string dir_;
};

struct RoundTrip {
    const char* name;
    FixtureMovie movie;
};

TEST_F(MovieFiles, DecodesEveryPictureInOrderWithItsTimeAndColours) {
    const RoundTrip cases[] = {
        {"10 fps, no sound", {64, 48, 10, 10, false}},
        {"30 fps with sound", {96, 64, 30, 12, true}},
        {"24 fps, odd multiple-of-two size", {50, 38, 24, 7, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& m = c.movie;
        std::string path = make("round.mp4", m);
        MovieDecoder dec;
        int64_t sinkFrames = 0;
        double sinkPeak = 0;
        // The count n is in frames, each holding kAudioChannels interleaved samples, hence the
        // product in the loop. The sink is set before open() so that the totals cover the track
        // from its start.
        dec.setAudioSink([&](const float* s, int n) {
            sinkFrames += n;
            for (int i = 0; i < n * MovieDecoder::kAudioChannels; ++i)
                sinkPeak = std::max(sinkPeak, std::fabs(double(s[i])));
        });
        ASSERT_TRUE(dec.open(path)) << dec.error();
        EXPECT_EQ(dec.info().videoCodec, "h264");
        EXPECT_EQ(dec.info().width, m.width);
        EXPECT_EQ(dec.info().height, m.height);
        EXPECT_NEAR(dec.info().frameRate, m.fps, 1e-6);
        EXPECT_EQ(dec.info().hasAudio, m.audio);

        MovieFrame f;
        int count = 0;
        while (dec.next(f)) {
            SCOPED_TRACE("picture " + std::to_string(count));
            EXPECT_EQ(f.index, count);
            // Times follow from the picture number: picture 3 at 10 fps is due at 0.3 s and lasts
            // 0.1 s.
            EXPECT_NEAR(f.time, double(count) / m.fps, 1e-3);
            EXPECT_NEAR(f.duration, 1.0 / m.fps, 1e-6);
            ASSERT_EQ(f.width, m.width);
            ASSERT_EQ(f.height, m.height);
            // Rows are tightly packed at the movie's own size. H.264 codes blocks of 16 by 16, so
            // for 50 by 38 the decoder's padding must be gone: 50 * 38 * 4 = 7600 bytes.
            ASSERT_EQ(f.rgba.size(), size_t(m.width) * m.height * 4);
            // The palette repeats after six colours, so picture 7 shows colour 1 again. The
            // tolerance of 14 allows for lossy coding.
            auto expected = kPalette[count % kPalette.size()];
            EXPECT_TRUE(
                mediatest::near(mediatest::pixel(f.rgba, f.width, m.width / 2, m.height / 4), expected, 14));
            // Black at three quarters of the height, with the colour at one quarter, shows that
            // the picture is not upside down.
            EXPECT_TRUE(mediatest::near(mediatest::pixel(f.rgba, f.width, m.width / 2, m.height * 3 / 4),
                                        {0, 0, 0}, 14));
            EXPECT_EQ(f.rgba[3], 255);
            ++count;
        }
        EXPECT_EQ(count, m.frames);
        // next() returns false both at the end and on a failure; the empty error tells the two
        // apart.
        EXPECT_EQ(dec.error(), "");
        if (m.audio) {
            // The encoder's priming and padding add at most a couple of blocks of silence.
            double expect = 48000.0 * m.frames / m.fps;
            // For example, 12 pictures at 30 fps last 0.4 s, which is 19200 frames of sound.
            EXPECT_NEAR(double(dec.audioFramesDecoded()), expect, 3000);
            EXPECT_EQ(sinkFrames, dec.audioFramesDecoded());
            EXPECT_NEAR(sinkPeak, 0.2, 0.05);  // the tone arrives at the level it was written
        } else {
            EXPECT_EQ(dec.audioFramesDecoded(), 0);
        }
    }
}

enum class Outcome { OpenFails, PlaysToAnEnd };

// One damaged file: bytes builds it from the good movie's content, and outcome says whether open()
// must refuse it or next() must come to an end by itself.
struct Broken {
    const char* name;
    std::function<std::string(const std::string& good)> bytes;  // from a good movie's bytes
    Outcome outcome;
    const char* errorHas = "";
};

TEST_F(MovieFiles, BrokenOrHostileFilesFailOrEndWithoutHarm) {
    std::string good = mediatest::readFile(make("good.mp4", {64, 48, 10, 20, true}));
    ASSERT_GT(good.size(), 1000u);
    // Swaps a stretch, given as fractions of the file, for noise of equal length, so everything
    // behind it keeps its offset. The fixed seed gives the same damage in every run.
    auto overwrite = [](std::string s, double from, double to, uint32_t seed) {
        size_t a = size_t(s.size() * from), b = size_t(s.size() * to);
        s.replace(a, b - a, mediatest::noise(b - a, seed));
        return s;
    };
    // Skips the four letters of the mdat tag and zeroes all that follows. The file can still be
    // opened because its index lies ahead of the pictures.
    auto mdatZeroed = [](std::string s) {
        size_t at = s.find("mdat");
        if (at != std::string::npos) std::fill(s.begin() + long(at) + 4, s.end(), '\0');
        return s;
    };
    auto wav = [](const std::string&) {
        // A valid one-second sound file: it has a sound stream and no pictures.
        std::string w = "RIFF____WAVEfmt ";
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 255);
        };
        auto u16 = [&](uint16_t v) {
            w += char(v & 255);
            w += char(v >> 8);
        };
        // The fmt chunk of a WAV file: 16 bytes long, PCM, one channel, 8000 samples a second,
        // 8000 * 2 = 16000 bytes a second, 2 bytes per sample frame, 16 bits per sample. The 16000
        // data bytes are therefore one second.
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(16);
        w += "data";
        u32(16000);
        w += std::string(16000, '\0');
        return w;
    };
    const Broken cases[] = {
        {"empty file", [](auto&) { return std::string(); }, Outcome::OpenFails},
        {"random bytes", [](auto&) { return mediatest::noise(8192, 7); }, Outcome::OpenFails},
        {"a text file", [](auto&) { return std::string("not a movie at all\n"); }, Outcome::OpenFails},
        {"sound only", wav, Outcome::OpenFails, "no picture stream"},
        {"header smashed", [&](auto& g) { return overwrite(g, 0.0, 0.02, 11); }, Outcome::OpenFails},
        {"cut in half", [](auto& g) { return g.substr(0, g.size() / 2); }, Outcome::PlaysToAnEnd},
        {"cut after its index", [](auto& g) { return g.substr(0, g.find("mdat") + 64); },
         Outcome::PlaysToAnEnd},
        {"pictures overwritten with noise", [&](auto& g) { return overwrite(g, 0.35, 0.75, 3); },
         Outcome::PlaysToAnEnd},
        {"every picture zeroed", mdatZeroed, Outcome::PlaysToAnEnd, "no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_ + "/broken.mp4";
        mediatest::writeFile(path, c.bytes(good));
        MovieDecoder dec;
        bool opened = dec.open(path);
        if (c.outcome == Outcome::OpenFails) {
            EXPECT_FALSE(opened);
            EXPECT_NE(dec.error(), "");
            MovieFrame f;
            // After a failed open the decoder must still answer next(), with no picture.
            EXPECT_FALSE(dec.next(f));
        } else {
            ASSERT_TRUE(opened) << dec.error();
            MovieFrame f;
            int count = 0;
            // The limit of 1000 keeps a decoder that never ends from hanging the test.
            while (dec.next(f) && count < 1000) {
                EXPECT_EQ(f.rgba.size(), size_t(f.width) * f.height * 4);
                ++count;
            }
            // Damage may cost pictures, down to none at all, but must not yield more than the 20
            // that were encoded.
            EXPECT_LE(count, 20);
            MovieFrame after;
            EXPECT_FALSE(dec.next(after));  // stays ended
        }
        // Checked after playing, since a file whose pictures are all zeroed opens well and shows
        // its error only once decoding has found nothing.
        EXPECT_NE(dec.error().find(c.errorHas), std::string::npos) << dec.error();
    }
    MovieDecoder missing;
    EXPECT_FALSE(missing.open(dir_ + "/no such movie.mp4"));
    EXPECT_NE(missing.error(), "");
}

// The stream shows the newest picture whose time has come, whatever the worker's pace, and
// ends once the last one has had its full time.
TEST_F(MovieFiles, StreamShowsTheDuePictureAndEndsAfterTheLast) {
    std::string path = make("paced.mp4", {64, 48, 10, 10, false});
    const size_t queueLengths[] = {1, 3};
    for (size_t q : queueLengths) {
        SCOPED_TRACE("queue " + std::to_string(q));
        engine::MovieStream stream(q);
        ASSERT_TRUE(stream.open(path)) << stream.error();
        // The times sit on both sides of picture boundaries: 0.099 still belongs to picture 0 and
        // 0.101 to picture 1. Picture 9 covers 0.9 to 1.0, so the stream has not ended at 0.999.
        const double times[] = {0.0, 0.003, 0.099, 0.101, 0.25, 0.251, 0.73, 0.899, 0.95, 0.999};
        for (double t : times) {
            const MovieFrame* f = stream.advance(t);
            ASSERT_NE(f, nullptr) << t;
            EXPECT_EQ(f->index, int64_t(std::floor(t * 10 + 1e-9))) << t;
            EXPECT_FALSE(stream.ended(t)) << t;
        }
        // At the very end the last picture is still returned; ended() is what tells the caller to
        // stop.
        EXPECT_EQ(stream.advance(1.0)->index, 9);
        EXPECT_TRUE(stream.ended(1.0));
        EXPECT_EQ(stream.error(), "");
    }
}

TEST_F(MovieFiles, StreamJumpsAheadAndStopsMidway) {
    std::string path = make("jump.mp4", {64, 48, 10, 10, false});
    engine::MovieStream stream;
    ASSERT_TRUE(stream.open(path));
    EXPECT_EQ(stream.advance(0.75)->index, 7);  // pictures 0..6 are decoded and passed over
    EXPECT_EQ(stream.advance(0.5)->index, 7);   // a clock that goes back keeps what is up
    // Stopping keeps the picture already shown, which is why advance() still gives 7 and not null.
    stream.stop();
    EXPECT_EQ(stream.advance(0.95)->index, 7);  // nothing more once stopped
    EXPECT_TRUE(stream.ended(0.95));
}

// One way of opening a stream, with what open() returns at once kept apart from what the worker
// finds out later: garbage is accepted by open() and fails afterwards.
struct StreamOpen {
    const char* name;
    std::string file;  // in the test folder; empty: no name at all
    std::string bytes;
    bool opens;         // open() lets the worker try
    const char* error;  // what error() holds once ready() (empty: a clean start)
    double sound;       // seconds of sound handed over
};

// open() looks only at the name and the file; the worker does the rest and ready() tells when
// its answer is in: the first picture, or an error.
TEST_F(MovieFiles, StreamOpensOnItsWorkerAndTellsWhenReady) {
    std::string withSound = make("sound.mp4", {64, 48, 10, 10, true});
    std::string silent = make("silent.mp4", {64, 48, 10, 10, false});
    const StreamOpen cases[] = {
        {"no name", "", "", false, "no file named", 0},
        {"missing", "absent.mp4", "", false, "no such file", 0},
        {"garbage", "noise.mp4", mediatest::noise(4096, 3), true, "Invalid data", 0},
        {"a movie with sound", "sound.mp4", "", true, "", 1.0},
        {"a movie without", "silent.mp4", "", true, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.file.empty() ? "" : dir_ + "/" + c.file;
        if (!c.bytes.empty()) mediatest::writeFile(path, c.bytes);
        engine::MovieStream stream;
        ASSERT_EQ(stream.open(path, true), c.opens);
        // A worker that never answers fails the test after 20 s instead of hanging it.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!stream.ready() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(stream.ready());
        EXPECT_NE(stream.error().find(c.error), std::string::npos) << stream.error();
        EXPECT_EQ(stream.error().empty(), *c.error == '\0') << stream.error();
        bool plays = *c.error == '\0';
        // A stream that could not start counts as ended from time 0, so a caller waiting for the
        // end is not stuck.
        EXPECT_EQ(stream.ended(0), !plays);
        EXPECT_EQ(stream.info().width, plays ? 64 : 0);
        std::vector<int16_t> sound = stream.takeSound();
        // The vector holds single samples, two per frame, so a second of sound is 2 * kAudioRate
        // values.
        EXPECT_NEAR(double(sound.size()) / (2 * MovieDecoder::kAudioRate), c.sound, 0.1);
        EXPECT_TRUE(stream.takeSound().empty()) << "handed over once";
        if (plays) {
            EXPECT_EQ(stream.advance(0)->index, 0);
        }
        EXPECT_EQ(stream.waits(), 0) << "ready() means the first picture needs no wait";
    }
}

// A stream stopped or destroyed while its worker is still opening, or still reading the sound
// track, waits for it and lets the module go; so does one opened again at once.
TEST_F(MovieFiles, StreamStoppedWhileOpeningEndsCleanly) {
    std::string path = make("stop.mp4", {64, 48, 10, 10, true});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            engine::MovieStream destroyed;
            ASSERT_TRUE(destroyed.open(path, true));
        }
        // The stream went out of scope right after open(), and the module is already unloaded
        // here, so its destructor must have waited for the worker.
        EXPECT_FALSE(engine::MovieModule::loaded());
        engine::MovieStream stream;
        ASSERT_TRUE(stream.open(path, true));
        // Opens again without a stop() in between. Round 1 passes false as the second argument, so
        // both kinds of reopening are covered.
        ASSERT_TRUE(stream.open(path, round != 1));
        stream.stop();
        EXPECT_TRUE(stream.ended(0));
        // No picture was shown before the stop, so there is none to keep and advance() gives null.
        EXPECT_EQ(stream.advance(1), nullptr);
        EXPECT_FALSE(engine::MovieModule::loaded());
    }
}

}  // namespace
