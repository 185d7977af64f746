/*
 * Collects triangles in the order they are drawn and groups neighbours with the same texture into
 * runs. quad goes through triangles, which alone adds vertices and keeps each run's range in step
 * with them.
 */
#include "engine/ui/UiDrawList.h"

#include <cmath>

namespace engine {

void UiDrawList::clear() {
    vertices_.clear();
    runs_.clear();
}

void UiDrawList::triangles(const UiVertex* v, size_t count, const std::shared_ptr<const UiBitmap>& bitmap,
                           const std::string& file) {
    if (count == 0) return;
    // Only the last run can grow; joining an earlier one would break the back-to-front order.
    if (runs_.empty() || runs_.back().bitmap != bitmap || runs_.back().file != file)
        runs_.push_back({bitmap, file, vertices_.size(), 0});
    // v must not point into this list's own vertices, since insert may move them.
    vertices_.insert(vertices_.end(), v, v + count);
    runs_.back().count += count;
}

void UiDrawList::quad(const UiScreenRect& r, Color c, const std::shared_ptr<const UiBitmap>& bitmap,
                      const std::string& file, float u0, float v0, float u1, float v1) {
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    UiVertex v[6] = {{x0, y0, u0, v0, c}, {x1, y0, u1, v0, c}, {x1, y1, u1, v1, c},
                     {x0, y0, u0, v0, c}, {x1, y1, u1, v1, c}, {x0, y1, u0, v1, c}};
    triangles(v, 6, bitmap, file);
}

void UiDrawList::rotate(size_t first, Vec2 centre, float degrees) {
    float a = degrees * 3.14159265358979f / 180.0f, c = std::cos(a), s = std::sin(a);
    for (size_t i = first; i < vertices_.size(); ++i) {
        float dx = vertices_[i].x - centre.x, dy = vertices_[i].y - centre.y;
        // y grows downwards on the screen, so a counter-clockwise turn takes +x towards -y.
        vertices_[i].x = centre.x + dx * c + dy * s;
        vertices_[i].y = centre.y - dx * s + dy * c;
    }
}

}  // namespace engine
