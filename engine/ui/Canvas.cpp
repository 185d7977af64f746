/*
 * Converts between screen pixels and canvas units and orders the enabled canvases for drawing. The
 * scale is recomputed from the current screen on each call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemList.h"

namespace engine {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("referenceResolution", &Canvas::referenceResolution).field("match", &Canvas::match);
    d.field("sortOrder", &Canvas::sortOrder);
}

void Canvas::onEnable() {
    // A fresh number on each enable moves a re-enabled canvas above its equals in sortOrder.
    sequence_ = ++counter_;
    SystemList<Canvas>::shared().add(this);
}

void Canvas::onDisable() {
    SystemList<Canvas>::shared().remove(this);
}

float Canvas::scale() const {
    float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
    float lw = std::log2(Screen::width() / rw), lh = std::log2(Screen::height() / rh);
    // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at
    // match 0.5 give scale 1, not 1.25.
    return std::exp2(lerp(lw, lh, clamp01(match)));
}

Vec2 Canvas::size() const {
    float s = scale();
    return {Screen::width() / s, Screen::height() / s};
}

std::vector<Canvas*> Canvas::drawOrder() {
    std::vector<Canvas*> out = SystemList<Canvas>::shared().snapshot();
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->sequence_ < b->sequence_;
    });
    return out;
}

}  // namespace engine
