#pragma once
// The look pad: a finger-catching area of the HUD whose drags are announced as screen positions
// (pixels) through three static events, for the touch relay.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

class OvFPSTouchesHandler : public engine::Behaviour, public engine::PointerHandler {
  public:
    using TouchDelegate = engine::Event<OvFPSTouchesHandler, engine::Vec2>;
    static inline TouchDelegate onTouchBeginEvent;
    static inline TouchDelegate onTouchMovEvent;
    static inline TouchDelegate onTouchEndEvent;

    static void describe(engine::Describe<OvFPSTouchesHandler>& d);

    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void onDisable() override;

  private:
    int finger_ = -1;  // one finger looks; a second one on the pad is ignored
    engine::Vec2 last_{};
};
