#pragma once
// Implemented by components that take fingers. A finger belongs to the element it went down on
// until it lifts: the UI system finds, from the topmost element under the finger, the nearest
// object (itself or an ancestor) with pointer handlers, and every active handler on that object
// gets that finger's calls, in this order:
//   down: onPointerDown, onBeginDrag     move: onDrag     up: onEndDrag, onPointerUp, onClick
// onClick only when the finger lifts over the element it went down on.

#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    int finger = 0;
    Vec2 position;       // screen pixels, origin top-left
    Vec2 delta;          // since the last call for this finger
    Vec2 pressPosition;  // where the finger went down
    bool over = true;    // on a lift: the finger is over the element it went down on
};

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onClick(const PointerEvent&) {}
};

}  // namespace engine
