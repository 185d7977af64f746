#include <gtest/gtest.h>

#include <filesystem>

#include "engine/media/MovieDecoder.h"
#include "engine/media/MoviePlayer.h"
#include "tests/engine/media/MovieFixtures.h"

namespace {

struct Look {
    double mean[3] = {0, 0, 0};  // average R, G, B over the picture
};

Look look(const engine::MovieFrame& f) {
    Look l;
    size_t n = f.rgba.size() / 4;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) l.mean[k] += f.rgba[i * 4 + k];
    for (double& m : l.mean) m /= double(n);
    return l;
}

// The movie the build made is where the game looks for it, and is the splash it should be.
TEST(SplashMovie, IsAnH264MovieOfTheRightShapeWithItsSound) {
    std::string path = engine::MoviePlayer::locate("brindlesplash.mp4");
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(SW_SPLASH_MOVIE));
    engine::MovieDecoder dec;
    ASSERT_TRUE(dec.open(path)) << dec.error();
    const auto& in = dec.info();
    EXPECT_EQ(in.videoCodec, "h264");
    EXPECT_EQ(in.width, 1280);
    EXPECT_EQ(in.height, 720);
    EXPECT_NEAR(in.frameRate, 30, 1e-6);
    EXPECT_GE(in.duration, 2.0);
    EXPECT_LE(in.duration, 3.0);
    EXPECT_TRUE(in.hasAudio);

    engine::MovieFrame f, first, middle, last;
    int count = 0;
    while (dec.next(f)) {
        if (count == 0) first = f;
        if (f.time <= 1.5) middle = f;
        last = f;
        ++count;
    }
    EXPECT_EQ(dec.error(), "");
    EXPECT_EQ(count, 75);
    EXPECT_NEAR(double(dec.audioFramesDecoded()) / engine::MovieDecoder::kAudioRate, 2.5, 0.1);

    // It fades in from black and out to black; in between, the steel-blue emblem sits in the
    // middle and the pale title below it.
    for (double m : look(first).mean) EXPECT_LT(m, 6);
    for (double m : look(last).mean) EXPECT_LT(m, 6);
    auto centre = mediatest::pixel(middle.rgba, middle.width, 570, 330);  // the field, left of the blade
    EXPECT_GT(centre.b, centre.r + 40) << centre.r << "," << centre.g << "," << centre.b;
    int bright = 0;
    for (int x = 300; x < 980; ++x) {
        auto p = mediatest::pixel(middle.rgba, middle.width, x, 535);
        bright += p.r > 180 && p.g > 180 && p.b > 180;
    }
    EXPECT_GT(bright, 40);  // letters cross the title's line
}

}  // namespace
