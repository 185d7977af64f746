#pragma once
// Writes RGBA8 images (rows from the top) as PNG files through libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
  public:
    static bool write(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
                      std::string& error);
};

}  // namespace engine
