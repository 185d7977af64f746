#pragma once
// Shakes its object around where it rests: DoShake starts a shake whose intensity decays to
// nothing. Put it on the camera itself under whatever moves the camera, so the shake only adds
// to the motion. The shake runs on real time, so slow motion does not stretch it.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

namespace kits {

class CameraShake : public engine::Behaviour {
  public:
    float shakeAmount = 0.25f;  // metres of offset at the start of a shake
    float decayFactor = 2.5f;   // intensity lost per second
    float rollAmount = 2;       // degrees of roll at the start

    static void describe(engine::Describe<CameraShake>& d);
    void awake() override;
    void lateUpdate() override;
    void onDisable() override;

    // The shake on the scene's camera tagged "MainCamera", if it has one.
    static CameraShake* onMainCamera();

    void DoShake();
    void DoShakeWith(float amount);
    bool isShaking() const { return intensity_ > 0; }
    float intensity() const { return intensity_; }

  private:
    void rest();

    engine::Vec3 restPosition_;
    engine::Quat restRotation_;
    float intensity_ = 0;
};

void registerCameraShakeTypes();

}  // namespace kits
