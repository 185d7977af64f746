#pragma once
// An RGBA8 image kept in memory; a graphics backend uploads it on first use (and again after
// the context is rebuilt), so textures can be made before a window exists and in headless runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GpuHandle.h"

namespace engine {

class Texture {
  public:
    static std::shared_ptr<Texture> fromPixels(int w, int h, const uint8_t* rgba);  // copies the pixels
    // PNG/JPEG/TGA through stb_image; a relative name is looked up in the content folder. The
    // same file gives the same texture while someone holds it. Missing or unreadable: the
    // placeholder, with one log line per file.
    static std::shared_ptr<Texture> load(const std::string& file);
    static std::shared_ptr<Texture> placeholder();  // a magenta checker nobody mistakes for art
    // Where a relative name is opened: the content folder unless a module that knows of other
    // places (the fetched art) installs its own lookup. An empty function restores the default.
    using FileResolver = std::function<std::string(const std::string&)>;
    static void setFileResolver(FileResolver resolver);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool isPlaceholder() const { return placeholder_; }

    bool linear = true;  // filtering: false gives crisp pixels (UI pixel art, the placeholder)

    // For the graphics backend only.
    std::unique_ptr<GpuHandle>& gpu() const { return gpu_; }

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool placeholder_ = false;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
