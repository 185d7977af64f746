/*
 * Draws a sprite whole or partly filled, and reads and writes the fill method as a name in JSON.
 * draw sends full and straight fills out as one quad, cutting the texture range along with the
 * rectangle so the picture is revealed rather than squeezed. A radial fill becomes a triangle fan
 * whose outer points come from edgePoint.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/ui/UiRect.h"

namespace engine {

template <>
struct Codec<FillMethod> : PlainCopy<FillMethod> {
    static constexpr const char* name = "fill method";
    static bool load(FillMethod& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const FillMethod& v);
};

namespace {

// The index is the enum's numeric value in both load and save, so the order must match FillMethod.
constexpr const char* kFillNames[] = {"none", "horizontal", "vertical", "radial"};

// Where a ray from the centre at `angle` (radians, screen coordinates, y down) leaves the rect.
Vec2 edgePoint(const UiScreenRect& r, float angle) {
    Vec2 c = r.center();
    float dx = std::cos(angle), dy = std::sin(angle);
    float hw = r.w * 0.5f, hh = r.h * 0.5f;
    // The nearer edge wins, and a ray parallel to an edge pair gets a huge distance instead of a
    // division by zero. In a 200 by 100 rect, angle 0 gives 100 and ends mid-right; at 45 degrees
    // the limit is 70.7, on the bottom edge 50 right of centre.
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

bool Codec<FillMethod>::load(FillMethod& v, const nlohmann::json& j, LoadContext& c) {
    if (j.is_string())
        for (int i = 0; i < 4; ++i)
            if (j.get<std::string>() == kFillNames[i]) {
                v = static_cast<FillMethod>(i);
                return true;
            }
    return c.expected("\"none\", \"horizontal\", \"vertical\" or \"radial\"", j);
}

nlohmann::json Codec<FillMethod>::save(const FillMethod& v) {
    return kFillNames[static_cast<int>(v)];
}

void Image::describe(Describe<Image>& d) {
    d.inherit<UiGraphic>();
    d.field("sprite", &Image::sprite)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin);
    d.field("fillAmount", &Image::fillAmount).field("clockwise", &Image::clockwise);
    d.op("setFillAmount", &Image::setFillAmount);
}

void Image::setNativeSize() {
    // Without a loaded texture the rectangle keeps its present size.
    if (!texture_ || texture_->width <= 0 || texture_->height <= 0) return;
    if (auto* r = getComponent<UiRect>()) {
        r->anchorMax = r->anchorMin;  // a stretched rectangle would add the size to its anchor box
        r->size = {static_cast<float>(texture_->width), static_cast<float>(texture_->height)};
    }
}

void Image::draw(UiDrawList& list, const UiScreenRect& r, float) {
    Color c = drawColor();
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    float f = clamp01(fillAmount);
    // A full image skips the fill geometry, so the radial code below sees only amounts strictly
    // between 0 and 1.
    if (fillMethod == FillMethod::None || f >= 1) {
        list.quad(r, c, texture_, sprite);
        return;
    }
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.w * f;
        // Origin 1 fills from the right, other values from the left. At 0.25 of a 200 wide rect
        // the quad is 50 wide, starts at x + 150 and shows u from 0.75 to 1.
        if (fillOrigin == 1)
            list.quad({r.x + r.w - w, r.y, w, r.h}, c, texture_, sprite, 1 - f, 0, 1, 1);
        else
            list.quad({r.x, r.y, w, r.h}, c, texture_, sprite, 0, 0, f, 1);
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.h * f;
        // With y down, origin 1 grows from the top edge and other values grow from the bottom.
        if (fillOrigin == 1)
            list.quad({r.x, r.y, r.w, h}, c, texture_, sprite, 0, 0, 1, f);
        else
            list.quad({r.x, r.y + r.h - h, r.w, h}, c, texture_, sprite, 0, 1 - f, 1, 1);
        return;
    }
    // Radial: a fan from the centre, split at the corners so every piece runs along one edge.
    static constexpr float kStart[] = {0.5f, 0.0f, 1.5f, 1.0f};  // in units of pi: bottom, right, top, left
    float start = kStart[std::clamp(fillOrigin, 0, 3)] * kPi;
    // Growing angles turn clockwise on screen because y points down.
    float sweep = f * 2 * kPi * (clockwise ? 1.0f : -1.0f);
    std::vector<float> angles{start};
    float corner = std::atan2(r.h, r.w);
    float corners[] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    // The start lies in 0 to 1.5 pi and the sweep is under a full turn either way, so corners one
    // turn back and one ahead cover the range.
    for (int turn = -1; turn <= 1; ++turn)
        for (float k : corners) {
            float a = k + turn * 2 * kPi;
            // Strict bounds leave out a corner that coincides with either end, which would only
            // add an empty triangle.
            if ((sweep > 0 && a > start && a < start + sweep) ||
                (sweep < 0 && a < start && a > start + sweep))
                angles.push_back(a);
        }
    angles.push_back(start + sweep);
    // Sorted in the direction of the sweep, so neighbours bound one piece. A square half filled
    // clockwise from the bottom has angles 0.5, 0.75, 1.25 and 1.5 pi, hence three triangles.
    if (sweep > 0)
        std::sort(angles.begin(), angles.end());
    else
        std::sort(angles.begin(), angles.end(), std::greater<>());
    Vec2 ctr = r.center();
    auto uv = [&](Vec2 p) -> Vec2 { return {(p.x - r.x) / r.w, (p.y - r.y) / r.h}; };
    std::vector<UiVertex> v;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 a = edgePoint(r, angles[i]), b = edgePoint(r, angles[i + 1]);
        Vec2 ua = uv(a), ub = uv(b);
        v.push_back({ctr.x, ctr.y, 0.5f, 0.5f, c});
        v.push_back({a.x, a.y, ua.x, ua.y, c});
        v.push_back({b.x, b.y, ub.x, ub.y, c});
    }
    list.triangles(v.data(), v.size(), texture_, sprite);
}

}  // namespace engine
