/*
 * Works out where a UI element lies. `rect` finds the parent's rectangle, climbing through
 * `rectOf` until a canvas or the screen ends the chain, and `rectIn` places the element inside it.
 * `screenRect` then turns canvas units into pixels. Nothing is cached, so each call sees the
 * current layout.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Describe.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot);
    d.field("size", &UiRect::size).field("offset", &UiRect::offset);
}

UiScreenRect UiRect::rectOf(const GameObject& o) {
    if (auto* r = o.getComponent<UiRect>()) return r->rect();
    if (auto* c = o.getComponentInParent<Canvas>()) {
        Vec2 s = c->size();
        return {0, 0, s.x, s.y};
    }
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

UiScreenRect UiRect::rect() const {
    const GameObject& self = gameObject();
    UiScreenRect p;
    // A canvas on the same object is the frame, whatever the object's parent is.
    if (self.getComponent<Canvas>()) {
        Vec2 s = self.getComponent<Canvas>()->size();
        p = {0, 0, s.x, s.y};
    } else if (const GameObject* parent = self.parent()) {
        p = rectOf(*parent);
    } else {
        p = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    return rectIn(p);
}

// With the default fields in an 800 by 600 parent, the anchor point is (400, 300) and the result
// is (350, 250, 100, 100). A local scale of 2 gives (300, 200, 200, 200): the pivot stays put.
UiScreenRect UiRect::rectIn(const UiScreenRect& p) const {
    float ax0 = p.x + anchorMin.x * p.w, ay0 = p.y + anchorMin.y * p.h;
    float ax1 = p.x + anchorMax.x * p.w, ay1 = p.y + anchorMax.y * p.h;
    // The object's own transform moves the element (canvas units, y down like the offset) and
    // scales it about its pivot, so clips can animate a layout without touching it.
    const Transform& t = gameObject().transform();
    Vec3 move = t.localPosition(), grow = t.localScale();
    float w = ((ax1 - ax0) + size.x) * grow.x, h = ((ay1 - ay0) + size.y) * grow.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + offset.x + move.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + offset.y + move.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

UiScreenRect UiRect::screenRect() const {
    UiScreenRect r = rect();
    Canvas* c = canvas();
    // Without a canvas, units count as pixels.
    float s = c ? c->scale() : 1.0f;
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

Canvas* UiRect::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

}  // namespace engine
