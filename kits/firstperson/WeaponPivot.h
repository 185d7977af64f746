#pragma once
// The point under the camera that carries the held weapon: it bobs with the walker's stride and
// lags a little behind a turn, so the weapon moves like it is held. The weapon reads where it
// points (`forward()`) and whether the view is zooming inside a dead zone (never in this game:
// the look always turns the whole view).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace kits {

class FpsWalker;

class WeaponPivot : public engine::Behaviour {
  public:
    engine::Ref<FpsWalker> walker;
    engine::Vec3 restPosition{0.22f, -0.2f, 0.35f};  // local to the camera
    float bobAmount = 0.012f;
    float bobRate = 9;  // radians per second at walking speed
    bool deadzoneZooming = false;
    bool swayLeading = false;

    static void describe(engine::Describe<WeaponPivot>& d);
    void lateUpdate() override;

    engine::Vec3 forward() const;

  private:
    float phase_ = 0;
};

}  // namespace kits
