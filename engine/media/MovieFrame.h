#pragma once
// One decoded movie picture in RGBA, with its place on the movie's clock.

#include <cstdint>
#include <vector>

namespace engine {

struct MovieFrame {
    int64_t index = 0;    // 0 for the first picture, counting in presentation order
    double time = 0;      // seconds from the first picture
    double duration = 0;  // seconds this picture stays up
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
};

}  // namespace engine
