#pragma once
// The on-screen stick. Put it on a UI element that catches fingers (an Image or a DragArea): a
// finger that goes down there drives the knob, which follows it within `radius` canvas units of
// the base's centre. horizontal() and vertical() are the knob's displacement in -1 .. 1 (right
// and up positive, clamped to the unit circle); released() is true while no finger holds it.
// With `followFinger` the base jumps to where the finger lands and goes back to its rest place
// on release. The values are published to the virtual axis channels `channelX` / `channelY`,
// which named axes read (content/input.json).

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class UiRect;
}

namespace kits {

class VirtualJoystick : public engine::Behaviour, public engine::PointerHandler {
  public:
    static constexpr int kNoFinger = -100, kScriptFinger = -3;

    engine::Ref<engine::UiRect> base;  // empty: this object's rectangle
    engine::Ref<engine::UiRect> knob;
    float radius = 80;
    bool followFinger = false;
    std::string channelX, channelY;

    static void describe(engine::Describe<VirtualJoystick>& d);
    void awake() override;
    void onDisable() override { release(); }

    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    engine::Vec2 displacement() const { return value_; }
    bool released() const { return finger_ == kNoFinger; }

    // Let go as if the finger were lifted: centred, released; the finger that held it no longer
    // moves it, even while it stays down.
    void release();
    // Hold the stick at a displacement without a finger (scripted play, tests).
    void hold(engine::Vec2 displacement);

    void onPointerDown(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

  private:
    engine::UiRect* baseRect() const;
    void follow(engine::Vec2 screen);
    void set(engine::Vec2 v);

    int finger_ = kNoFinger;
    engine::Vec2 value_;
    engine::Vec2 restOffset_;
    bool restKnown_ = false;
};

// The component type and the scripted-play actions stick and stick-release.
void registerJoystickTypes();

}  // namespace kits
