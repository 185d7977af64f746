#pragma once
// Relays the look pad's drags to the look component: each move turns the view by the drag
// distance over a divisor (bigger while aiming through the sights; the look applies the player's
// sensitivity and inversion), and the three drag events are passed on for the look's own
// bookkeeping. Follows the pad only while its object is active.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class InputControl;
class FPSPlayer;
class SmoothMouseLook;

class TouchScriptNavy : public engine::Behaviour {
  public:
    using TouchDelegate = engine::Event<TouchScriptNavy, engine::Vec2>;
    static inline TouchDelegate onTouchBeginEvent;
    static inline TouchDelegate onTouchMovEvent;
    static inline TouchDelegate onTouchEndEvent;

    float ZoomedTouchDrag = 50;
    float UnZoomedTouchDrag = 5;
    engine::Ref<InputControl> inputControl;
    float sx = 0, sy = 0;

    static void describe(engine::Describe<TouchScriptNavy>& d);
    void onEnable() override;
    void onDisable() override;
    void start() override;

    void OnTouchDown(engine::Vec2 p);
    void OnTouchMoved(engine::Vec2 p);
    void OnTouchUp(engine::Vec2 p);
    // A sensitivity slider (0 .. 1): 0 aims as fast as normal looking, 1 as slow as at start.
    void updateTouchDragWithSlider(float sliderValue);

  private:
    void findReferences();

    float defaultZoomedTouchDrag = 50;
    engine::Ref<SmoothMouseLook> look_;
    engine::Ref<FPSPlayer> player_;
    engine::Subscriptions subs_;
};
