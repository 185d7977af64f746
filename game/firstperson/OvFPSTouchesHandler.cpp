#include "game/firstperson/OvFPSTouchesHandler.h"

#include "engine/core/Describe.h"

void OvFPSTouchesHandler::describe(engine::Describe<OvFPSTouchesHandler>&) {}

void OvFPSTouchesHandler::onBeginDrag(const engine::PointerEvent& e) {
    if (finger_ >= 0) return;
    finger_ = e.finger;
    last_ = e.position;
    onTouchBeginEvent.raise(e.position);
}

void OvFPSTouchesHandler::onDrag(const engine::PointerEvent& e) {
    if (e.finger != finger_) return;
    last_ = e.position;
    onTouchMovEvent.raise(e.position);
}

void OvFPSTouchesHandler::onEndDrag(const engine::PointerEvent& e) {
    if (e.finger != finger_) return;
    finger_ = -1;
    onTouchEndEvent.raise(e.position);
}

void OvFPSTouchesHandler::onDisable() {
    // A pad hidden under a finger still ends its drag, so the look does not think it is held.
    if (finger_ < 0) return;
    finger_ = -1;
    onTouchEndEvent.raise(last_);
}
