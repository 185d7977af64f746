// The one place the UI meets the renderer: its draw list becomes 2D overlay triangles, its
// glyph atlases and image files become textures (made once, kept while they are used: after a
// scene change, those the new scene's first frame did not draw go).
#include <map>
#include <memory>

#include "engine/core/AssetTrim.h"
#include "engine/core/Time.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void submitUiDrawList(const UiDrawList& list) {
    struct Made {
        std::weak_ptr<const UiBitmap> source;
        int version = -1;
        std::shared_ptr<Texture> texture;
    };
    static std::map<const UiBitmap*, Made> made;
    struct File {
        std::shared_ptr<Texture> texture;
        uint64_t drawn = 0;  // frame
    };
    static std::map<std::string, File> files;
    static std::vector<Vertex2D> vertices;
    static uint64_t keepDrawnIn = 0;  // the first frame of a new scene, until its pictures are known
    static const AssetTrim::Id trim = AssetTrim::add([] { keepDrawnIn = Time::frameCount() + 1; });
    (void)trim;
    uint64_t frame = Time::frameCount();
    if (keepDrawnIn && frame > keepDrawnIn) {
        std::erase_if(files, [](auto& kv) { return kv.second.drawn < keepDrawnIn; });
        std::erase_if(made, [](auto& kv) { return kv.second.source.expired(); });
        keepDrawnIn = 0;
    }

    for (const auto& run : list.runs()) {
        const Texture* texture = nullptr;
        if (run.bitmap) {
            Made& m = made[run.bitmap.get()];
            if (m.source.lock() != run.bitmap || m.version != run.bitmap->version || !m.texture) {
                m.source = run.bitmap;
                m.version = run.bitmap->version;
                // The atlas keeps its pixels, so the texture need not keep a second copy.
                std::weak_ptr<const UiBitmap> from = run.bitmap;
                int version = m.version;
                m.texture = Texture::fromPixels(
                    run.bitmap->width, run.bitmap->height, run.bitmap->rgba.data(), [from, version] {
                        auto b = from.lock();
                        return b && b->version == version ? b->rgba : std::vector<uint8_t>();
                    });
            }
            texture = m.texture.get();
        } else if (!run.file.empty()) {
            auto& f = files[run.file];
            if (!f.texture) f.texture = Texture::load(run.file);
            f.drawn = frame;
            texture = f.texture.get();
        }
        vertices.clear();
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            const UiVertex& v = list.vertices()[i];
            vertices.push_back({v.x, v.y, v.u, v.v, v.color});
        }
        Draw2D::triangles(vertices.data(), vertices.size(), texture);
    }
}

}  // namespace engine
