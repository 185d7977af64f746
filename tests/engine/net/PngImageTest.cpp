/*
 * Encodes small pictures in memory, decodes them again and checks either the pixels or the reason
 * for refusal. The decoder is given the largest width and height it may accept, and reports
 * through the error string when it yields no image.
 */
#include "engine/net/PngImage.h"

#include <gtest/gtest.h>

#include "PngFixture.h"

namespace {

using engine::PngImage;

// The span points into the string, which must outlive it.
std::span<const uint8_t> view(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(PngImage, DecodesToRgbaRowsTopFirst) {
    std::string png = PngFixture::make(5, 3);
    std::string error;
    auto image = PngImage::decode(view(png), 64, 64, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    ASSERT_EQ(image->rgba.size(), 5u * 3u * 4u);
    // Pixel 2 * 5 + 4 = 14 starts at byte 56.
    const uint8_t* p = &image->rgba[(2 * 5 + 4) * 4];  // x 4, y 2
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{4, 2, 6, 255}));
}

TEST(PngImage, RefusesWhatItShouldNotDecode) {
    // At 128 x 128 it fits the 256 limits, so its truncated copy below can fail only for the
    // missing last quarter.
    std::string good = PngFixture::make(128, 128);
    struct Case {
        const char* name;
        std::string bytes;
        int maxWidth, maxHeight;
        const char* error;
    };
    const Case cases[] = {
        {"wider than allowed", PngFixture::make(300, 1), 256, 256, "300x1, more than the 256x256 allowed"},
        {"taller than allowed", PngFixture::make(1, 300), 256, 256, "1x300"},
        {"not a PNG", "GIF89a this is something else entirely", 256, 256, "not a PNG image"},
        {"empty", "", 256, 256, "not a PNG image"},
        {"cut short", good.substr(0, good.size() * 3 / 4), 256, 256, "damaged PNG image"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PngImage::decode(view(c.bytes), c.maxWidth, c.maxHeight, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
