#pragma once
// A decoded PNG: 8-bit RGBA rows, top row first. The size is checked against limits before any
// pixel memory is allocated, so a small file claiming a huge image costs nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PngImage {
  public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    static std::optional<PngImage> decode(std::span<const uint8_t> bytes, int maxWidth, int maxHeight,
                                          std::string& error);
};

}  // namespace engine
