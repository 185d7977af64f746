#pragma once
// A third-person camera that follows a target from behind and above, orbits with the look
// axes (the on-screen look pad, the right stick, the mouse while its right button is held),
// never passes through solid objects between the target and itself, and stands further back
// while the target flies.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Transform;
}

namespace kits {

class HeroController;

class HeroCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    float height = 1.6f;        // the pivot above the target's origin
    float distance = 5;         // behind the pivot on foot
    float flyDistance = 8;      // in flight
    float yaw = 0, pitch = 15;  // degrees
    float minPitch = -30, maxPitch = 70;
    float lookSpeed = 120;    // degrees per second at full look input
    float mouseSpeed = 3;     // degrees per unit of mouse axis
    float lookScale = 1;      // the player's sensitivity, on top of both speeds
    bool invertLook = false;  // looking up tips the camera down
    float zoomRate = 4;       // how fast the distance follows the wanted one
    float clearance = 0.25f;  // radius kept free around the camera
    bool readInput = true;
    engine::LayerMask obstacleMask = engine::LayerMask::everything();  // the target's layer is left out

    static void describe(engine::Describe<HeroCamera>& d);
    void awake() override;
    void lateUpdate() override;

    float currentDistance() const { return current_; }
    // Put the camera in place at once (start of a level, after a teleport).
    void snap();

  private:
    void place(float dt, bool instant);

    HeroController* hero_ = nullptr;
    float current_ = -1;
};

}  // namespace kits
