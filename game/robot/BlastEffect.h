#pragma once
// Put on an explosion: when it appears it shakes the robot's camera, sounds its blast, and its
// light flashes and fades.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}
namespace kits {
class CameraShake;
}

class BlastEffect : public engine::Behaviour {
  public:
    engine::Ref<kits::CameraShake> shake;
    engine::Ref<engine::Light> flash;
    float flashTime = 0.35f;
    bool blastSound = true;

    static void describe(engine::Describe<BlastEffect>& d);
    void onEnable() override;
    void update() override;

  private:
    float peak_ = 0;
    float age_ = 0;
};
