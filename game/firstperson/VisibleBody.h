#pragma once
// The first-person character's own body under the camera: in the first-person view only its
// shadow is drawn (the arms are a separate model), in the third-person view the whole body shows.
// It follows the walker with smoothing, leans and turns with the movement, and picks its clip
// from the walker's state and the input's sideways value: "idle2", "crouchidle", "walk", "run",
// "crouchwalk", "strafeleft", "straferight", "crouchstrafeleft", "crouchstraferight", "jump".

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class GameObject;
class MeshRenderer;
}  // namespace engine
namespace kits {
class FpsCameraControl;
class FpsWalker;
}  // namespace kits
class FPSPlayer;
class InputControl;
class SmoothMouseLook;

class VisibleBody : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> objectWithAnims;
    engine::Ref<engine::Animation> AnimationComponentShadow;
    engine::Ref<engine::MeshRenderer> shadowSkinnedMesh;
    engine::Ref<engine::MeshRenderer> fpSkinnedMesh;
    engine::Ref<engine::MeshRenderer> weaponMesh;
    engine::Ref<engine::GameObject> accMesh;
    engine::Vec3 tpMeshPos{}, fpShadowMeshPos{};
    float tpMeshScale = 0.95f;
    float modelStandScale = 1.4f, modelCrouchScale = 1.1f;
    float modelPitch = -7, modelPitchRun = -20;
    float modelForward = -0.35f, modelForwardCrouch = -0.3f, modelForwardSwimming = -0.65f;
    float modelUpFP = 1.8f, modelUpCrouchFP = 1.1f;
    float modelUp = 1.8f, modelUpCrouch = 1.1f, modelUpRun = 1.1f;
    float walkAnimSpeed = 1.27f, crouchWalkAnimSpeed = 0.84f, sprintAnimSpeed = 2;
    float strafeAngle = 40, jumpAngle = 30, crouchAngle = 5, idleAngle = -35;
    float idleRight = -0.15f, crouchRight = -0.12f;
    double camModeSwitchedTime = -10;

    // The references the body reads; found from the scene when not set.
    engine::Ref<kits::FpsCameraControl> cameraControl;
    engine::Ref<FPSPlayer> player;

    static void describe(engine::Describe<VisibleBody>& d);
    void start() override;
    void fixedUpdate() override;

    // The clip chosen last and the speed it plays at (negative: backwards).
    const std::string& clip() const { return clip_; }
    float clipSpeed() const { return clipSpeed_; }
    float yawOffset() const { return rotAngleAmt; }
    float slerpSpeedNow() const { return slerpSpeedAmt; }

  private:
    void enterView(bool third);
    void place(bool third, float sdt);
    void choosePose(bool third, float sdt);
    void playClip(const std::string& name, float speed, float fade);

    engine::Ref<kits::FpsWalker> walker_;
    engine::Ref<InputControl> input_;
    engine::Ref<SmoothMouseLook> look_;
    engine::Ref<engine::Animation> anim_;
    float modelScaleAmt = 1.1f, modelPitchAmt = 0, modelForwardAmt = 0, modelRightMod = 0, modelUpAmt = 0;
    float rotAngleAmt = 40, speedAmt = 1, speedMax = 0, smoothedTurnAmt = 0;
    engine::Vec3 tempSmoothedPos{}, dampvel{};
    float slerpSpeed = 14, slerpSpeedAmt = 14, smoothTime = 0.01f, speedUpTime = 30;
    bool meshState1 = false, meshState2 = false;  // the first-person / third-person set-up is done
    bool placedOnce_ = false;
    std::string clip_;
    float clipSpeed_ = 0;
};
