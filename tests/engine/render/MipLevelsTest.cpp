// The mipmap levels the GL backend makes on the CPU.
#include <cstdint>
#include <vector>

#include "engine/render/MipLevels.h"
#include "gtest/gtest.h"

TEST(MipLevelsTest, HalvingGivesGlSizesAndTheMeanOfWhatEachPixelCovers) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<uint8_t> grey;  // one value a pixel, put in all four channels
        int dw, dh;
        std::vector<uint8_t> expect;
    };
    // Sizes halve rounding down, but not below 1. Means round to the nearest: 765 / 4 = 191.25
    // gives 191, and (200 + 255) / 2 = 227.5 gives 228. In the 3 x 2 case only 10, 20, 30 and 40
    // count, so the mean is 25.
    const Case cases[] = {
        {"2x2 to its rounded mean", 2, 2, {0, 255, 255, 255}, 1, 1, {191}},
        {"odd width drops the last column", 3, 2, {10, 20, 200, 30, 40, 200}, 1, 1, {25}},
        {"a row of one keeps its height", 4, 1, {0, 100, 200, 255}, 2, 1, {50, 228}},
        {"a column of one keeps its width", 1, 4, {0, 100, 200, 255}, 1, 2, {50, 228}},
        {"1x1 stays 1x1", 1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgba;
        for (uint8_t g : c.grey) rgba.insert(rgba.end(), {g, g, g, g});
        std::vector<uint8_t> out = engine::halveRgba(rgba.data(), c.w, c.h);
        // Fatal on a mismatch, because the loop below indexes out by the expected size.
        ASSERT_EQ(out.size(), static_cast<size_t>(c.dw) * c.dh * 4);
        for (size_t i = 0; i < c.expect.size(); ++i)
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(out[i * 4 + ch], c.expect[i]) << "pixel " << i;
    }
}
