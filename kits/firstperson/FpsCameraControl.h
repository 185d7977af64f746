#pragma once
// Places the first-person camera: at the walker's eye in the first-person view, or behind and
// beside it in the third-person view (pulled in where a wall stands between). The look component
// owns the camera's rotation; this one only moves it. `thirdPerson` may be flipped at any time
// (or `toggleView()` called); the distance eases out from the eye.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace kits {

class FpsWalker;

class FpsCameraControl : public engine::Behaviour {
  public:
    engine::Ref<FpsWalker> walker;  // the parent's walker when not set
    bool thirdPerson = false;
    float thirdPersonDistance = 2.4f;
    float thirdPersonRight = 0.45f;  // over the shoulder
    float thirdPersonUp = 0.25f;
    float zoomDistance = 0;            // how much of the distance the sights take back while zoomed
    float distanceSpeed = 6;           // how fast the distance follows a view change
    float positionSmoothTime = 0.02f;  // the eye's damping; read by the visible body too
    float clearance = 0.2f;
    bool rotating = false;  // the view is being turned by an idle orbit (never here)
    double camModeSwitchedTime = -10;
    engine::LayerMask obstacleMask = engine::LayerMask::everything();  // the walker's layer is left out

    static void describe(engine::Describe<FpsCameraControl>& d);
    void awake() override;
    void lateUpdate() override;

    void toggleView();
    // How far behind the eye the camera stands now (0 in the first-person view once settled).
    float currentDistance() const { return current_; }
    // Put the camera in place at once.
    void snap();

  private:
    void place(float dt, bool instant);

    engine::Vec3 eye_{}, eyeVelocity_{};
    float current_ = 0;
    bool was_ = false;
    bool placed_ = false;
};

}  // namespace kits
