#pragma once
// The UI's drawing of one frame: triangles in screen pixels (origin top-left) in back-to-front
// order, in runs that share a texture. Built without any graphics, so layout and fill geometry
// can be checked headless; UiDrawSubmit hands it to the renderer.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiBitmap.h"

namespace engine {

struct UiVertex {
    float x, y, u, v;
    Color color;
};

struct UiScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class UiDrawList {
  public:
    struct Run {
        std::shared_ptr<const UiBitmap> bitmap;  // a texture made by the UI, or
        std::string file;                        // an image file of the content, or neither: plain colour
        size_t first = 0, count = 0;
    };

    void clear();
    void triangles(const UiVertex* v, size_t count, const std::shared_ptr<const UiBitmap>& bitmap,
                   const std::string& file);
    void quad(const UiScreenRect& r, Color c, const std::shared_ptr<const UiBitmap>& bitmap = nullptr,
              const std::string& file = {}, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);

    // Turns every vertex from `first` on about `centre` (pixels) by `degrees`, counter-clockwise
    // as seen on the screen: an element's rotation turns it with everything drawn inside it.
    void rotate(size_t first, Vec2 centre, float degrees);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<Run>& runs() const { return runs_; }

  private:
    std::vector<UiVertex> vertices_;
    std::vector<Run> runs_;
};

// Hands the frame's list to the renderer; does nothing in a build or run without one.
void submitUiDrawList(const UiDrawList& list);

}  // namespace engine
