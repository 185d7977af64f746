#pragma once
// Base of the UI's visible elements (images, texts, the invisible drag area). A graphic with
// `raycastTarget` set catches fingers: the topmost one under a finger decides who gets it.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiGraphic : public Behaviour {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Multiplied into `color` when drawing: a button's state shows through its graphic.
    Color tint{1, 1, 1, 1};

    static void describe(Describe<UiGraphic>& d);

    // Appends this element's triangles; `r` is its rectangle in screen pixels and `scale` the
    // canvas's pixels per unit.
    virtual void draw(UiDrawList& list, const UiScreenRect& r, float scale) = 0;

    Color drawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
};

}  // namespace engine
