#pragma once
// Makes real PNG files in memory for the tests, with libpng's writer.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

class PngFixture {
  public:
    // A width x height RGBA image whose pixel (x, y) is (x, y, x + y, 255).
    static std::string make(int width, int height) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.insert(pixels.end(), {uint8_t(x), uint8_t(y), uint8_t(x + y), 255});
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string out(size, '\0');
        png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
        out.resize(size);
        return out;
    }
};
