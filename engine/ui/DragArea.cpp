/*
 * Follows one finger from begin to end and sums its movement per frame, ignoring other fingers
 * meanwhile.
 */
#include "engine/ui/DragArea.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"

namespace engine {

void DragArea::describe(Describe<DragArea>& d) {
    d.field("raycastTarget", &DragArea::raycastTarget);
}

Vec2 DragArea::frameDelta() const {
    return deltaFrame_ == Time::frameCount() ? delta_ : Vec2{};
}

void DragArea::onBeginDrag(const PointerEvent& e) {
    if (isDragging()) return;  // one finger at a time drives the pad
    finger_ = e.finger;
    position_ = e.position;
    delta_ = {};
}

void DragArea::onDrag(const PointerEvent& e) {
    if (e.finger != finger_) return;
    // Several events in one frame add up, while a sum from an older frame restarts at zero.
    // frameDelta applies the same frame test, so a still finger reads as no movement.
    delta_ = (deltaFrame_ == Time::frameCount() ? delta_ : Vec2{}) + e.delta;
    deltaFrame_ = Time::frameCount();
    position_ = e.position;
}

void DragArea::onEndDrag(const PointerEvent& e) {
    if (e.finger != finger_) return;
    position_ = e.position;
    finger_ = kNone;
}

}  // namespace engine
