/*
 * Registers the vehicle-switch references and operations by name and keeps one event subscription
 * while the component is enabled. The press handlers discard their argument and the routines only
 * wait, so the sole effect at run time is adding and clearing that subscription.
 */
#include "game/robot/RobToCar.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "game/flow/GamePlayManager.h"

void RobToCar::describe(engine::Describe<RobToCar>& d) {
    // The strings are separate from the C++ names, so a member can be renamed in code while its
    // string, odd spelling included, stays as it is.
    d.field("flyBikeBtn", &RobToCar::flyBikeBtn)
        .field("heliBtn", &RobToCar::heliBtn)
        .field("backToRobotBtn", &RobToCar::backToRobotBtn)
        .field("backtoobotfromHeli", &RobToCar::backtoobotfromHeli)
        .field("boostBtn", &RobToCar::boostBtn)
        .field("mainCam", &RobToCar::mainCam)
        .field("vehicleCam", &RobToCar::vehicleCam)
        .field("robotControlCanvas", &RobToCar::robotControlCanvas)
        .field("vehicleCanvas", &RobToCar::vehicleCanvas)
        .field("robToCarAnimObject", &RobToCar::robToCarAnimObject)
        .field("robToHeliAnimObject", &RobToCar::robToHeliAnimObject)
        .field("heliToRobAnim", &RobToCar::heliToRobAnim)
        .field("BikeToRObAnim", &RobToCar::BikeToRObAnim)
        .field("car", &RobToCar::car)
        .field("robotBody", &RobToCar::robotBody)
        .field("heli", &RobToCar::heli)
        .field("joyStick", &RobToCar::joyStick)
        .field("bikecontrols", &RobToCar::bikecontrols)
        .field("robotControls", &RobToCar::robotControls)
        .field("robPosTemp", &RobToCar::robPosTemp)
        .field("gameplayManager", &RobToCar::gameplayManager)
        .op("robToCarButtonPressed", &RobToCar::robToCarButtonPressed)
        .op("robToHeliButtonPressed", &RobToCar::robToHeliButtonPressed)
        .op("SetHeli", &RobToCar::SetHeli)
        .op("SetCar", &RobToCar::SetCar)
        .op("BackToRobPressed", &RobToCar::BackToRobPressed)
        .op("setRobot", &RobToCar::setRobot)
        .op("checkLevelType", &RobToCar::checkLevelType)
        .op("hideAllButtons", &RobToCar::hideAllButtons);
}

// The cast marks the argument as unused on purpose, which keeps the compiler from warning about
// it.
void RobToCar::robToCarButtonPressed(int characterNum) {
    (void)characterNum;
}
void RobToCar::robToHeliButtonPressed(int characterNum) {
    (void)characterNum;
}

engine::Routine RobToCar::delay() {
    co_await engine::wait(3.0);
}

// The object and the flag are unnamed because nothing reads them; only the time counts, so a call
// with 2.0 ends after two seconds.
engine::Routine RobToCar::animFalse(engine::Ref<engine::GameObject>, float time, bool) {
    co_await engine::wait(time);
}

engine::Routine RobToCar::animFalseHeli(engine::Ref<engine::GameObject>, float time, bool) {
    co_await engine::wait(time);
}

void RobToCar::onEnable() {
    // Tied to enabling rather than to start, so the handler is attached again each time the
    // component comes back on.
    subs_.add(GamePlayManager::hideAllFlyBttonsEvent, this, &RobToCar::hideAllButtons);
}

void RobToCar::onDisable() {
    // Pairs with onEnable: without it the event would still call a disabled component, and the
    // next enable would add the same handler a second time.
    subs_.clear();
}
