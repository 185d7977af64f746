#pragma once
// Tells the player whether the crosshair rests on an enemy: each physics step a ray from the
// screen centre along the camera's view walks its hits nearest first, looking through anything
// that is neither an enemy body (layer 13) nor a solid blocker (layers 10, 19, 26); a ray that
// meets neither rests on no enemy.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}
class FPSPlayer;

class ChangeCrossHair : public engine::Behaviour {
  public:
    static constexpr int kEnemyLayer = 13;
    static constexpr int kBlockingLayers[] = {10, 19, 26};

    engine::Ref<FPSPlayer> fpsPlayer;
    float DetectorLength = 20000;
    bool isEnemyDetected = false;
    engine::Ref<engine::Camera> myCamera;

    static void describe(engine::Describe<ChangeCrossHair>& d);
    void start() override;
    void fixedUpdate() override;
};
