#pragma once
// RGBA8 pixels the UI makes itself (glyph atlases). The draw hand-over turns each into a
// texture once; `version` tells it when the pixels changed.

#include <cstdint>
#include <vector>

namespace engine {

struct UiBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int version = 0;
};

}  // namespace engine
