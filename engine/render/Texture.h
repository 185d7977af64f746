#pragma once
// An RGBA8 image kept in memory; a graphics backend uploads it on first use (and again after
// the context is rebuilt), so textures can be made before a window exists and in headless runs.
// A texture whose pixels can be had again (its file, or a copy its maker keeps) lets its own copy
// go once the GPU holds it: in play the pixels would otherwise sit in memory twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/GpuHandle.h"

namespace engine {

class Texture {
  public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> fromPixels(int w, int h, const uint8_t* rgba);  // copies the pixels
    // Gives the pixels again (w x h x 4 bytes) after the copy was let go; empty when it cannot.
    using Refill = std::function<std::vector<uint8_t>()>;
    static std::shared_ptr<Texture> fromPixels(int w, int h, const uint8_t* rgba, Refill refill);
    // PNG/JPEG/TGA through stb_image; a relative name is looked up in the content folder. The
    // same file gives the same texture while someone holds it. Missing or unreadable: the
    // placeholder, with one log line per file.
    static std::shared_ptr<Texture> load(const std::string& file);
    static std::shared_ptr<Texture> placeholder();  // a magenta checker nobody mistakes for art
    // Where a relative name is opened: the content folder unless a module that knows of other
    // places (the fetched art) installs its own lookup. An empty function restores the default.
    using FileResolver = std::function<std::string(const std::string&)>;
    static void setFileResolver(FileResolver resolver);

    // Every texture alive, the GPU's copy counted at w x h x 4 bytes (on a software renderer it is
    // process memory): what --stats prints, so a picture kept past its scene shows.
    struct Census {
        int count = 0, uploaded = 0;
        double uploadedMb = 0;
    };
    static Census census();

    int width() const { return width_; }
    int height() const { return height_; }
    // Fetched again when the copy was let go; empty when that fails (the file went away).
    const std::vector<uint8_t>& pixels() const;
    bool isPlaceholder() const { return placeholder_; }

    bool linear = true;  // filtering: false gives crisp pixels (UI pixel art, the placeholder)

    // For the graphics backend only: once uploaded, drop the copy if it can be had again.
    std::unique_ptr<GpuHandle>& gpu() const { return gpu_; }
    void releasePixels() const;

  private:
    int width_ = 0, height_ = 0;
    mutable std::mutex pixelsMutex_;
    mutable std::vector<uint8_t> pixels_;
    mutable Refill refill_;
    bool placeholder_ = false;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
