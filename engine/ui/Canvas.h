#pragma once
// The root of a UI: its elements are laid out in canvas units, which map to screen pixels by a
// scale worked out from a reference resolution, so a layout made for 1280x720 fits any screen.
// With `match` 0 the scale follows the width, with 1 the height, between them a geometric blend.
// Canvases draw in ascending `sortOrder` (later ones on top), and in the order they were
// enabled when equal.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas : public Behaviour {
  public:
    Vec2 referenceResolution{1280, 720};
    float match = 0.5f;
    int sortOrder = 0;

    static void describe(Describe<Canvas>& d);
    void onEnable() override;
    void onDisable() override;

    float scale() const;  // screen pixels per canvas unit
    Vec2 size() const;    // the screen in canvas units
    Vec2 toCanvas(Vec2 screen) const { return screen * (1.0f / scale()); }

    // The enabled canvases in drawing order.
    static std::vector<Canvas*> drawOrder();

  private:
    static inline unsigned long counter_ = 0;
    unsigned long sequence_ = 0;
};

}  // namespace engine
