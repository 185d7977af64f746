/*
 * Passes the look pad's touches on through its own events and turns each drag into yaw and pitch
 * for SmoothMouseLook. The fields sx and sy carry the last touch position from one event to the
 * next, so a touch-down must come before the first move. The drag divisor depends on whether the
 * player is zoomed.
 */
#include "game/firstperson/TouchScriptNavy.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/OvFPSTouchesHandler.h"
#include "game/firstperson/SmoothMouseLook.h"

void TouchScriptNavy::describe(engine::Describe<TouchScriptNavy>& d) {
    d.field("ZoomedTouchDrag", &TouchScriptNavy::ZoomedTouchDrag)
        .field("UnZoomedTouchDrag", &TouchScriptNavy::UnZoomedTouchDrag)
        .field("inputControl", &TouchScriptNavy::inputControl)
        .field("sx", &TouchScriptNavy::sx)
        .field("sy", &TouchScriptNavy::sy)
        .op("updateTouchDragWithSlider", &TouchScriptNavy::updateTouchDragWithSlider);
}

void TouchScriptNavy::onEnable() {
    subs_.add(OvFPSTouchesHandler::onTouchBeginEvent, this, &TouchScriptNavy::OnTouchDown);
    subs_.add(OvFPSTouchesHandler::onTouchMovEvent, this, &TouchScriptNavy::OnTouchMoved);
    subs_.add(OvFPSTouchesHandler::onTouchEndEvent, this, &TouchScriptNavy::OnTouchUp);
}

void TouchScriptNavy::onDisable() {
    subs_.clear();
}

// Looks up only what is still empty, so it can be repeated on each move in case a component was
// not there at start.
void TouchScriptNavy::findReferences() {
    if (!look_) look_ = getComponent<SmoothMouseLook>();
    if (!player_)
        if (auto* in = inputControl.get()) player_ = in->gameObject().getComponent<FPSPlayer>();
}

void TouchScriptNavy::start() {
    findReferences();
    // Saved before the slider changes the field, as the fixed upper end for
    // updateTouchDragWithSlider().
    defaultZoomedTouchDrag = ZoomedTouchDrag;
}

void TouchScriptNavy::OnTouchDown(engine::Vec2 p) {
    onTouchBeginEvent.raise(p);
    sx = p.x;
    sy = p.y;
}

void TouchScriptNavy::OnTouchMoved(engine::Vec2 p) {
    findReferences();
    // The engine's screen y grows downwards; the look counts a drag up as a positive move.
    sx = p.x - sx;
    // From here until the end of the method sx and sy hold the distance moved: a drag from y 300
    // to 280 gives 20.
    sy = sy - p.y;
    onTouchMovEvent.raise(p);
    auto* player = player_.get();
    // The divisor is pixels per degree at a look scale of 1, so 20 pixels over 5 turn 4 degrees
    // and a larger divisor turns more slowly.
    float divisor = player && player->zoomed ? ZoomedTouchDrag : UnZoomedTouchDrag;
    // A divisor of zero from a bad slider or content would turn the view by infinity.
    if (auto* look = look_.get(); look && divisor > 0) look->turn(sx / divisor, sy / divisor);
    // The position goes back in, or the next move would be measured from a distance.
    sx = p.x;
    sy = p.y;
}

void TouchScriptNavy::OnTouchUp(engine::Vec2 p) {
    onTouchEndEvent.raise(p);
}

void TouchScriptNavy::updateTouchDragWithSlider(float sliderValue) {
    sliderValue = std::clamp(sliderValue, 0.0f, 1.0f);
    // Blends from the unzoomed divisor at 0 to the saved one at 1: between 5 and 15, a slider at
    // 0.5 gives 10. Using the saved value keeps repeated calls from compounding.
    ZoomedTouchDrag = UnZoomedTouchDrag + (defaultZoomedTouchDrag - UnZoomedTouchDrag) * sliderValue;
}
