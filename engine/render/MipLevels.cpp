/*
 * Shrinks a picture by averaging blocks of its pixels, channel by channel.
 */
#include "engine/render/MipLevels.h"

#include <algorithm>

namespace engine {

std::vector<uint8_t> halveRgba(const uint8_t* rgba, int w, int h) {
    int dw = std::max(1, w / 2), dh = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4);
    for (int y = 0; y < dh; ++y) {
        // A side of 1 has no second row or column to take.
        const uint8_t* r0 = rgba + static_cast<size_t>(std::min(2 * y, h - 1)) * w * 4;
        const uint8_t* r1 = rgba + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w * 4;
        uint8_t* d = out.data() + static_cast<size_t>(y) * dw * 4;
        for (int x = 0; x < dw; ++x) {
            // At w = 5, dw is 2 and columns 0 to 3 are read, leaving out the last; at w = 1 both a
            // and b are column 0.
            size_t a = static_cast<size_t>(std::min(2 * x, w - 1)) * 4;
            size_t b = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * 4;
            // The + 2 rounds to nearest: a sum of 7 gives 2, and the largest, 1020, still gives
            // 255.
            for (int c = 0; c < 4; ++c)
                d[x * 4 + c] = static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
    return out;
}

}  // namespace engine
