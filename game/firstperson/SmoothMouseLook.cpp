/*
 * Keeps a yaw and a pitch target, and each frame blends the object's rotation toward them. Input
 * values and touch drags both add to the targets through turn(), which does not clamp; update()
 * then clamps, records the yaw change and blends. start() must run first, since it fixes the base
 * rotation that the targets are measured from. The touch events themselves only track whether a
 * drag is under way.
 */
#include "game/firstperson/SmoothMouseLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/TouchScriptNavy.h"
#include "game/state/LookSettings.h"

namespace engine {
// Lets the content loader read and write this nested struct. A missing key loads as 0, while a
// value that is not an object is reported as an error.
template <>
struct Codec<SmoothMouseLook::XYValues> : PlainCopy<SmoothMouseLook::XYValues> {
    static constexpr const char* name = "XYValues";
    static bool load(SmoothMouseLook::XYValues& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_object()) return c.expected("object with X and Y", j);
        v.X = j.value("X", 0);
        v.Y = j.value("Y", 0);
        return true;
    }
    static nlohmann::json save(const SmoothMouseLook::XYValues& v) { return {{"X", v.X}, {"Y", v.Y}}; }
};
template <>
struct Codec<SmoothMouseLook::Constraint> : PlainCopy<SmoothMouseLook::Constraint> {
    static constexpr const char* name = "Constraint";
    static bool load(SmoothMouseLook::Constraint& v, const nlohmann::json& j, LoadContext& c) {
        if (!j.is_object()) return c.expected("object with minX, maxX, minY, maxY", j);
        v.minX = j.value("minX", 0);
        v.maxX = j.value("maxX", 0);
        v.minY = j.value("minY", 0);
        v.maxY = j.value("maxY", 0);
        return true;
    }
    static nlohmann::json save(const SmoothMouseLook::Constraint& v) {
        return {{"minX", v.minX}, {"maxX", v.maxX}, {"minY", v.minY}, {"maxY", v.maxY}};
    }
};
}  // namespace engine

void SmoothMouseLook::describe(engine::Describe<SmoothMouseLook>& d) {
    d.field("playerObj", &SmoothMouseLook::playerObj)
        .field("rotationX", &SmoothMouseLook::rotationX)
        .field("rotationY", &SmoothMouseLook::rotationY)
        .field("minimumX", &SmoothMouseLook::minimumX)
        .field("maximumX", &SmoothMouseLook::maximumX)
        .field("minimumY", &SmoothMouseLook::minimumY)
        .field("maximumY", &SmoothMouseLook::maximumY)
        .field("inputY", &SmoothMouseLook::inputY)
        .field("smoothSpeed", &SmoothMouseLook::smoothSpeed)
        .field("sensitivity", &SmoothMouseLook::sensitivity)
        .field("dzAiming", &SmoothMouseLook::dzAiming)
        .field("thirdPerson", &SmoothMouseLook::thirdPerson)
        .field("startAngleRotations", &SmoothMouseLook::startAngleRotations)
        .field("constraint", &SmoothMouseLook::constraint);
}

void SmoothMouseLook::onEnable() {
    lookScale = LookSettings::sensitivity();
    invertLook = LookSettings::invert();
    // These handlers keep the moved flag only. The turning comes from TouchScriptNavy calling
    // turn() directly.
    subs_.add(TouchScriptNavy::onTouchBeginEvent, this, &SmoothMouseLook::touchBegin);
    subs_.add(TouchScriptNavy::onTouchMovEvent, this, &SmoothMouseLook::touchmove);
    subs_.add(TouchScriptNavy::onTouchEndEvent, this, &SmoothMouseLook::touchend);
}

// Once unsubscribed, the end of a drag would go unheard, so the flag is lowered here.
void SmoothMouseLook::onDisable() {
    subs_.clear();
    isTouchMoved = false;
}

// With a scale of 1, a pitch of 10 takes rotationY from 0 to -10, which looks up; inverted, it
// goes to 10 and looks down.
void SmoothMouseLook::turn(float yaw, float pitch) {
    rotationX += yaw * lookScale;
    // The look counts up as positive, the pitch target down.
    rotationY -= (invertLook ? -pitch : pitch) * lookScale;
}

void SmoothMouseLook::touchBegin(engine::Vec2) {}
void SmoothMouseLook::touchmove(engine::Vec2) {
    isTouchMoved = true;
}
void SmoothMouseLook::touchend(engine::Vec2) {
    isTouchMoved = false;
}

// For example, a yaw of 370 becomes 10 and -370 becomes -10, while a pitch of 90 is held at 85 by
// the default limits.
float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
    return std::clamp(std::fmod(angle, 360.0f), min, max);
}

void SmoothMouseLook::start() {
    // With no player object assigned there is no input reader, and only direct calls to turn()
    // move the view.
    if (auto* p = playerObj.get()) input_ = p->getComponent<InputControl>();
    // Physics must not rotate the body, or it would fight the rotation written each frame.
    if (auto* rb = getComponent<engine::Rigidbody>()) rb->setFreezeRotation(true);
    // The content's sensitivity replaces the default multiplier of sensitivityAmt.
    sensitivityAmt = sensitivity;
    // The base is the main camera's heading and tilt; a roll would tip every later turn.
    engine::Transform* cam = engine::Camera::main() ? &engine::Camera::main()->transform() : &transform();
    engine::Vec3 e = cam->eulerAngles();
    originalRotation = engine::Quat::euler({e.x, e.y, 0});
    // Blending starts from the present rotation, so the view eases toward the base without a jump.
    // Setting lastYaw_ likewise keeps a preset yaw from counting as a turn in the first frame.
    current_ = transform().rotation();
    lastYaw_ = rotationX;
}

// The pitch is applied first and the yaw around it. In the other order, pitching after a 90 degree
// yaw would roll the view.
engine::Quat SmoothMouseLook::targetRotation() const {
    // A positive pitch about right looks down: a drag or a mouse move up lowers it.
    return originalRotation * engine::Quat::angleAxis(rotationX, engine::Vec3::up()) *
           engine::Quat::angleAxis(rotationY, engine::Vec3::right());
}

void SmoothMouseLook::update() {
    float scale = engine::Time::timeScale();
    float sdt = engine::Time::smoothDeltaTime();
    // A paused game has a scale of 0, which would divide by zero in the blend below. Drags may
    // still add to the targets and take effect on resuming.
    if (scale <= 0 || sdt <= 0) return;
    if (auto* in = input_.get()) {
        turn(in->lookX * sensitivityAmt, in->lookY * sensitivityAmt);
    }
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    inputY = rotationY;
    // The shortest difference is taken because the yaw wraps: going from 359 to 1 counts as 2
    // degrees, not -358.
    horizontalDelta = engine::deltaAngle(lastYaw_, rotationX);
    lastYaw_ = rotationX;
    // The blend is per real frame: the view turns at the same pace in bullet time.
    float t = std::min(1.0f, smoothSpeed * sdt * 60 / scale);
    current_ = engine::slerp(current_, targetRotation(), t);
    transform().setRotation(current_);
}
