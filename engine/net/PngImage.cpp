/*
 * Decodes PNG bytes from memory in two steps with libpng's simplified interface: the header first,
 * then the pixels once the size is within the limits. A failure gives nullopt and a text in error;
 * success leaves error as it was.
 */
#include "engine/net/PngImage.h"

#include <png.h>

namespace engine {

std::optional<PngImage> PngImage::decode(std::span<const uint8_t> bytes, int maxWidth, int maxHeight,
                                         std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a PNG image: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxWidth) ||
        image.height > static_cast<png_uint_32>(maxHeight)) {
        error = "PNG image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                ", more than the " + std::to_string(maxWidth) + "x" + std::to_string(maxHeight) + " allowed";
        png_image_free(&image);
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on it: 16x8 pixels in RGBA take 16 * 8 * 4
    // = 512 bytes.
    image.format = PNG_FORMAT_RGBA;
    PngImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("damaged PNG image: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
