#pragma once
// The rectangle of a UI element inside its parent's (or the canvas's), in canvas units with the
// origin at the top-left and y growing downwards:
//   anchorMin/anchorMax: corners of the anchor box as fractions of the parent (0,0 top-left,
//                        1,1 bottom-right); equal anchors pin a point, different ones stretch.
//   size:   added to the anchor box's size (the full size for pinned anchors).
//   pivot:  the point of the element (fractions of its own size) placed at the anchor point.
//   offset: moves the pivot away from the anchor point.
// The object's transform animates the result: its local position moves the element (canvas
// units, y down like the offset), its local scale scales it about the pivot, and its turn about z
// turns the picture of it and its children about the pivot (hit tests keep the upright rectangle).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;

class UiRect : public Behaviour {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 offset{0, 0};

    static void describe(Describe<UiRect>& d);

    UiScreenRect rect() const;                              // canvas units
    UiScreenRect rectIn(const UiScreenRect& parent) const;  // canvas units, given the parent's
    UiScreenRect screenRect() const;                        // screen pixels
    Canvas* canvas() const;                                 // the nearest canvas above (or on) this object
    bool contains(Vec2 screen) const { return screenRect().contains(screen); }

    // The layout of an object in canvas units: its UiRect's, or the whole canvas for a canvas
    // object or a plain object under one.
    static UiScreenRect rectOf(const GameObject& o);
};

}  // namespace engine
