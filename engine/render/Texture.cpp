/*
 * Turns image files and raw RGBA bytes into shared Texture objects and keeps a register of the
 * living ones. load() resolves a name, looks in a cache and decodes with stb_image on a miss; a
 * failure ends in the shared placeholder. A texture read from a file carries a refill callback, so
 * releasePixels() can free its bytes and pixels() can decode them again. gMutex guards the cache,
 * the reported names and the resolver; the register and each texture's pixels have locks of their
 * own.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

std::mutex gMutex;
// Weak, so the cache keeps no texture alive; an expired entry stays until its path is loaded
// again.
std::unordered_map<std::string, std::weak_ptr<Texture>> gLoaded;
std::unordered_set<std::string> gReported;  // files already logged as missing

// Leaked on purpose: textures in other static caches die after this file's statics.
struct Alive {
    std::mutex mutex;
    std::unordered_set<const Texture*> textures;
};
Alive& alive() {
    static Alive* all = new Alive;
    return *all;
}

Texture::FileResolver gResolver;  // guarded by gMutex

std::string resolve(const std::string& file) {
    if (file.empty() || file[0] == '/') return file;
    Texture::FileResolver r;
    {
        // Copied under the lock but called outside it: gMutex is not recursive, so a resolver that
        // loads a texture would otherwise deadlock. For the same reason load() calls resolve()
        // before locking.
        std::lock_guard lock(gMutex);
        r = gResolver;
    }
    return r ? r(file) : Paths::content(file);
}

}  // namespace

Texture::Texture() {
    std::lock_guard lock(alive().mutex);
    alive().textures.insert(this);
}

// The body runs before the members are destroyed, so census(), under the same lock, does not read
// a texture already taken apart.
Texture::~Texture() {
    std::lock_guard lock(alive().mutex);
    alive().textures.erase(this);
}

Texture::Census Texture::census() {
    std::lock_guard lock(alive().mutex);
    Census c;
    for (const Texture* t : alive().textures) {
        ++c.count;
        if (!t->gpu_) continue;
        ++c.uploaded;
        c.uploadedMb += static_cast<double>(t->width_) * t->height_ * 4 / (1024.0 * 1024.0);
    }
    return c;
}

void Texture::setFileResolver(FileResolver resolver) {
    std::lock_guard lock(gMutex);
    gResolver = std::move(resolver);
}

std::shared_ptr<Texture> Texture::fromPixels(int w, int h, const uint8_t* rgba) {
    return fromPixels(w, h, rgba, nullptr);
}

std::shared_ptr<Texture> Texture::fromPixels(int w, int h, const uint8_t* rgba, Refill refill) {
    auto t = std::make_shared<Texture>();
    if (w <= 0 || h <= 0 || !rgba) {
        log("texture: fromPixels given an empty image (" + std::to_string(w) + "x" + std::to_string(h) +
            "); using the placeholder");
        return placeholder();
    }
    t->width_ = w;
    t->height_ = h;
    t->pixels_.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
    t->refill_ = std::move(refill);
    return t;
}

const std::vector<uint8_t>& Texture::pixels() const {
    std::lock_guard lock(pixelsMutex_);
    if (pixels_.empty() && refill_) {
        // Runs with pixelsMutex_ held, so a refill must not call pixels() or releasePixels() on
        // its own texture.
        auto again = refill_();
        if (again.size() == static_cast<size_t>(width_) * height_ * 4)
            pixels_ = std::move(again);
        else
            refill_ = nullptr;  // asked once; from now on the texture simply has no pixels
    }
    return pixels_;
}

void Texture::releasePixels() const {
    std::lock_guard lock(pixelsMutex_);
    // Swapping with a temporary frees the memory, where clear() would keep the capacity.
    if (refill_) std::vector<uint8_t>().swap(pixels_);
}

std::shared_ptr<Texture> Texture::placeholder() {
    static std::shared_ptr<Texture> p = [] {
        constexpr int n = 64, cell = 8;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel (8, 0) gives 1 + 0, odd, so dark; (8, 8) gives 1 + 1, even, so magenta.
                bool on = ((x / cell) + (y / cell)) % 2 == 0;
                uint8_t* d = &px[(y * n + x) * 4];
                d[0] = on ? 255 : 20;
                d[1] = on ? 0 : 20;
                d[2] = on ? 255 : 20;
                d[3] = 255;
            }
        auto t = std::make_shared<Texture>();
        t->width_ = t->height_ = n;
        t->pixels_ = std::move(px);
        t->linear = false;
        t->placeholder_ = true;
        return t;
    }();
    return p;
}

std::shared_ptr<Texture> Texture::load(const std::string& file) {
    std::string path = resolve(file);
    // Held through the decoding, so two threads asking for one file do not both decode it.
    std::lock_guard lock(gMutex);
    if (auto it = gLoaded.find(path); it != gLoaded.end())
        if (auto t = it->second.lock()) return t;

    int w = 0, h = 0, channels = 0;
    stbi_uc* data = path.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (gReported.insert(path).second)
            log("texture: cannot load " + (path.empty() ? std::string("(no file name)") : path) + ": " +
                (path.empty() ? "empty name" : stbi_failure_reason()) + "; showing the placeholder");
        return placeholder();
    }
    // Read anew when the GPU needs the pixels again; a file changed or gone meanwhile gives
    // nothing, and the backend shows the placeholder.
    auto t = fromPixels(w, h, data, [path, w, h]() -> std::vector<uint8_t> {
        int w2 = 0, h2 = 0, channels2 = 0;
        stbi_uc* again = stbi_load(path.c_str(), &w2, &h2, &channels2, 4);
        std::vector<uint8_t> px;
        // Both sides are compared because 64x32 and 32x64 have the same byte count, which is all
        // pixels() checks.
        if (again && w2 == w && h2 == h) px.assign(again, again + static_cast<size_t>(w) * h * 4);
        stbi_image_free(again);
        if (px.empty()) log("texture: " + path + " could not be read again; showing the placeholder");
        return px;
    });
    stbi_image_free(data);
    gLoaded[path] = t;
    return t;
}

}  // namespace engine
