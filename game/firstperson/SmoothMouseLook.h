#pragma once
// Turns the first-person camera smoothly toward a yaw (`rotationX`) and pitch (`rotationY`) in
// degrees. The touch relay (TouchScriptNavy) accumulates drags into them; the input reader's look
// values (the mouse while its right button is held, the right stick) add to them every frame,
// so the desktop looks the same way. Both are clamped, the yaw after reduction modulo 360.
// Every turn goes through turn(), which applies the player's look sensitivity and pitch
// inversion, taken from the settings each time the look is switched on.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class InputControl;

class SmoothMouseLook : public engine::Behaviour {
  public:
    struct XYValues {
        int X = 0, Y = 0;
    };
    struct Constraint {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };

    engine::Ref<engine::GameObject> playerObj;
    float rotationX = 0;
    float rotationY = 0;
    float minimumX = -360, maximumX = 360;
    float minimumY = -85, maximumY = 85;
    float inputY = 0;
    float smoothSpeed = 0.35f;
    float sensitivity = 1;
    float sensitivityAmt = 4;
    engine::Quat originalRotation = engine::Quat::identity();
    float recoilX = 0, recoilY = 0;
    bool dzAiming = false;
    bool thirdPerson = false;
    bool tpIdleCamRotate = false;
    float horizontalDelta = 0;  // the yaw turned in the last frame, degrees
    float lookScale = 1;        // the player's look sensitivity
    bool invertLook = false;    // the player's choice: looking up turns the view down
    std::vector<XYValues> startAngleRotations;
    std::vector<Constraint> constraint;

    static void describe(engine::Describe<SmoothMouseLook>& d);
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    // The angle reduced modulo 360 (keeping its sign), then clamped.
    static float ClampAngle(float angle, float min, float max);

    // Turns the view targets by a look input: yaw right, pitch up (degrees at sensitivity 1).
    void turn(float yaw, float pitch);

    void touchBegin(engine::Vec2 p);
    void touchmove(engine::Vec2 p);
    void touchend(engine::Vec2 p);
    bool touchMoved() const { return isTouchMoved; }
    // The rotation the camera is turning toward now.
    engine::Quat targetRotation() const;

  private:
    engine::Ref<InputControl> input_;
    engine::Quat current_ = engine::Quat::identity();
    engine::Subscriptions subs_;
    bool isTouchMoved = false;
    float lastYaw_ = 0;
};
