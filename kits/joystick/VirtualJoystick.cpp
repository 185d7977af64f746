/*
 * Turns pointer events and scripted steps into a stick displacement; both end in set(), where
 * value, knob and axis channels change together. finger_ records who holds the stick: a pointer,
 * the script, or nobody. Events from other fingers are ignored until release() frees it.
 */
#include "kits/joystick/VirtualJoystick.h"

#include <cstdlib>

#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace kits {

using engine::Vec2;

void VirtualJoystick::describe(engine::Describe<VirtualJoystick>& d) {
    d.field("base", &VirtualJoystick::base).field("knob", &VirtualJoystick::knob);
    d.field("radius", &VirtualJoystick::radius).field("followFinger", &VirtualJoystick::followFinger);
    d.field("channelX", &VirtualJoystick::channelX).field("channelY", &VirtualJoystick::channelY);
    d.op("release", &VirtualJoystick::release);
}

// The rest place is taken before a touch can move the base; without a base, release() has nothing
// to restore.
void VirtualJoystick::awake() {
    if (auto* b = baseRect()) {
        restOffset_ = b->offset;
        restKnown_ = true;
    }
}

engine::UiRect* VirtualJoystick::baseRect() const {
    if (auto* b = base.get()) return b;
    return getComponent<engine::UiRect>();
}

// Too long a vector keeps its direction: {3, 4} becomes {0.6, 0.8}, and with radius 80 the knob
// sits at {48, -64}. The y sign flips because UI offsets grow downward.
void VirtualJoystick::set(Vec2 v) {
    float len = v.length();
    if (len > 1) v = v * (1 / len);
    value_ = v;
    if (auto* k = knob.get()) k->offset = {v.x * radius, -v.y * radius};
    if (!channelX.empty()) engine::Input::setVirtualAxis(channelX, v.x);
    if (!channelY.empty()) engine::Input::setVirtualAxis(channelY, v.y);
}

void VirtualJoystick::follow(Vec2 screen) {
    engine::UiRect* b = baseRect();
    if (!b || radius <= 0) return;
    engine::Canvas* c = b->canvas();
    float scale = c ? c->scale() : 1.0f;
    Vec2 centre = b->screenRect().center();
    // Pixels to stick units: with radius 80 and canvas scale 2, a finger 80 pixels to the right
    // gives 0.5.
    Vec2 d = (screen - centre) * (1 / (radius * scale));
    set({d.x, -d.y});
}

void VirtualJoystick::onPointerDown(const engine::PointerEvent& e) {
    if (!released()) return;  // a second finger on the stick does not take it over
    finger_ = e.finger;
    engine::UiRect* b = baseRect();
    // Only a separate base moves; shifting this object's own rectangle would move the area that
    // catches fingers.
    if (followFinger && b && b != getComponent<engine::UiRect>()) {
        // Move the base so its centre sits under the finger.
        engine::Canvas* c = b->canvas();
        float scale = c ? c->scale() : 1.0f;
        Vec2 centre = b->screenRect().center();
        b->offset = b->offset + (e.position - centre) * (1 / scale);
    }
    follow(e.position);
}

void VirtualJoystick::onDrag(const engine::PointerEvent& e) {
    if (e.finger == finger_) follow(e.position);
}

void VirtualJoystick::onPointerUp(const engine::PointerEvent& e) {
    if (e.finger == finger_) release();
}

// Centring also publishes zero to the channels, so an axis does not stay stuck when the stick is
// disabled mid-drag.
void VirtualJoystick::release() {
    finger_ = kNoFinger;
    set({});
    if (followFinger && restKnown_)
        if (auto* b = baseRect(); b && b != getComponent<engine::UiRect>()) b->offset = restOffset_;
}

// Takes over from a finger already holding the stick, and blocks new ones until release().
void VirtualJoystick::hold(Vec2 d) {
    finger_ = kScriptFinger;
    set(d);
}

namespace {

// Expects an empty problem; on failure it is filled in and null is returned.
VirtualJoystick* scriptStick(const engine::ScriptStep& s, std::string& problem) {
    engine::GameObject* o = engine::find(s.args[0]);
    auto* j = o ? o->getComponent<VirtualJoystick>() : nullptr;
    if (!j)
        problem = "no virtual joystick at " + s.args[0];
    else if (!o->activeInHierarchy())
        problem = s.args[0] + " is not active";
    return problem.empty() ? j : nullptr;
}

}  // namespace

void registerJoystickTypes() {
    engine::registerType<VirtualJoystick>("VirtualJoystick");
    engine::ScriptPlayer::addAction("stick", 3, [](const engine::ScriptStep& s) -> std::string {
        float v[2];
        for (int i = 0; i < 2; ++i) {
            char* end = nullptr;
            v[i] = std::strtof(s.args[1 + i].c_str(), &end);
            // The whole argument must parse: an empty one stops at its start, and "0.5x" leaves a
            // rest.
            if (end == s.args[1 + i].c_str() || *end) return "\"" + s.args[1 + i] + "\" is not a number";
        }
        std::string problem;
        if (auto* j = scriptStick(s, problem)) j->hold({v[0], v[1]});
        return problem;
    });
    engine::ScriptPlayer::addAction("stick-release", 1, [](const engine::ScriptStep& s) -> std::string {
        std::string problem;
        if (auto* j = scriptStick(s, problem)) j->release();
        return problem;
    });
}

}  // namespace kits
