/*
 * Checks the pixel buffer, opens the target file and passes the rows to libpng one at a time as
 * non-interlaced 8-bit RGBA. Every exit after the open closes the file, and every failure returns
 * false with a reason in `error`, which success leaves untouched.
 */
#include "engine/render/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace engine {

bool PngWriter::write(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
                      std::string& error) {
    // The cast makes the product size_t, so a large image does not overflow int. A 2x2 image needs
    // 16 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no image to write";
        return false;
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        error = "libpng could not start";
        return false;
    }
    // libpng reports faults by jumping back here; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng failed while writing " + file;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are tightly packed: at width 3, row 2 starts at byte 24.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    bool ok = std::fclose(f) == 0;
    if (!ok) error = "cannot finish " + file + ": " + std::strerror(errno);
    return ok;
}

}  // namespace engine
