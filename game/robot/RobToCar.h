/*
 * Declares a component that holds many scene references and a set of operations that can be
 * registered by name. The operations with bodies here are empty, and the state that is put to use
 * is the subscription list, filled on enable and emptied on disable.
 */
#pragma once
// The robot-to-vehicle switch controls. The buttons and vehicles are scene content; switching
// itself is not part of this game, so every operation leaves the scene as it is.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
// A forward declaration is enough while the header only names the type in Ref handles; code that
// calls its members includes the full header.
class GameObject;
}

class RobToCar : public engine::Behaviour {
  public:
    using Setcontrols = engine::Event<RobToCar>;
    // These events are static, so all instances share them, and inline, so they need no definition
    // in a source file.
    static inline Setcontrols flyigBikeEvent;
    static inline Setcontrols RobotSetEvent;

    engine::Ref<engine::GameObject> flyBikeBtn, heliBtn, backToRobotBtn, backtoobotfromHeli, boostBtn;
    engine::Ref<engine::GameObject> mainCam, vehicleCam;
    engine::Ref<engine::GameObject> robotControlCanvas, vehicleCanvas;
    engine::Ref<engine::GameObject> robToCarAnimObject, robToHeliAnimObject, heliToRobAnim, BikeToRObAnim;
    engine::Ref<engine::GameObject> car, robotBody, heli;
    engine::Ref<engine::GameObject> joyStick, bikecontrols, robPosTemp, gameplayManager;
    std::vector<engine::Ref<engine::GameObject>> robotControls;

    static void describe(engine::Describe<RobToCar>& d);
    void onEnable() override;
    void onDisable() override;

    void robToCarButtonPressed(int characterNum);
    void robToHeliButtonPressed(int characterNum);
    // Empty but present, because describe takes the address of each of these to register it.
    void SetHeli() {}
    void SetCar() {}
    void BackToRobPressed() {}
    void setRobot() {}
    void checkLevelType() {}
    void hideAllButtons() {}
    engine::Routine delay();
    // Parameters come by value, so the coroutine keeps its own copies across the wait whatever
    // happens to the caller's.
    engine::Routine animFalse(engine::Ref<engine::GameObject> object, float time, bool on);
    engine::Routine animFalseHeli(engine::Ref<engine::GameObject> object, float time, bool on);

  private:
    engine::Subscriptions subs_;
    engine::Quat angles;
    int myCharacterNum = 0;
};
