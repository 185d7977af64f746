// The one place the UI meets the renderer: its draw list becomes 2D overlay triangles, its
// glyph atlases and image files become textures (made once, kept while they are used).
#include <map>
#include <memory>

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
    static std::map<std::string, std::shared_ptr<Texture>> files;
    static std::vector<Vertex2D> vertices;

    for (const auto& run : list.runs()) {
        const Texture* texture = nullptr;
        if (run.bitmap) {
            Made& m = made[run.bitmap.get()];
            if (m.source.lock() != run.bitmap || m.version != run.bitmap->version || !m.texture) {
                m.source = run.bitmap;
                m.version = run.bitmap->version;
                m.texture =
                    Texture::fromPixels(run.bitmap->width, run.bitmap->height, run.bitmap->rgba.data());
            }
            texture = m.texture.get();
        } else if (!run.file.empty()) {
            auto& t = files[run.file];
            if (!t) t = Texture::load(run.file);
            texture = t.get();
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
