#pragma once
// An invisible area that catches fingers, for touch pads: its object's pointer handlers get the
// drags (begin, drag, end with the screen position). It also keeps the state of its current
// drag for components that would rather poll.

#include "engine/core/DescribeFwd.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

class DragArea : public UiGraphic, public PointerHandler {
  public:
    static void describe(Describe<DragArea>& d);
    void draw(UiDrawList&, const UiScreenRect&, float) override {}

    bool isDragging() const { return finger_ != kNone; }
    Vec2 position() const { return position_; }
    Vec2 frameDelta() const;  // movement of the drag in this frame

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onDisable() override { finger_ = kNone; }

  private:
    static constexpr int kNone = -100;
    int finger_ = kNone;
    Vec2 position_, delta_;
    uint64_t deltaFrame_ = 0;
};

}  // namespace engine
