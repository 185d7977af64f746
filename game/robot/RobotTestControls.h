#pragma once
// Keyboard play of the robot in its test scene, standing in for the HUD and the gameplay
// coordinator there: J punch, K kick, F fly toggle, P pick up, T put down, C draw weapons,
// R fire the launcher, B switch rocket / plastic bomb, G hold the miniguns (after 0.7 s),
// H take 10 damage, L heal 10. It answers the robot's events as the game does (landing dust and
// shake, hiding the lying person once picked up) and writes what changes to the debug log
// ("robot state 3", "robot animator PunchCombo.Punch1", "robot health 0.9") for scripted play.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}
namespace kits {
class CameraShake;
}
class HeroCtrl;
class HeroControllerExtension;
class LauncherMechanics_Handler;
class MiniGun_FireScript_Handler;

class RobotTestControls : public engine::Behaviour {
  public:
    static constexpr double kFireHold = 0.7;

    engine::Ref<engine::GameObject> robot;
    engine::Ref<engine::GameObject> lyingPerson;
    engine::Ref<engine::GameObject> carriedPerson;
    engine::Ref<engine::GameObject> dustParticles;
    engine::Ref<kits::CameraShake> shake;

    static void describe(engine::Describe<RobotTestControls>& d);
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void landing();
    void pickedUp();
    void switchPersons();
    void health(float fraction);
    void flyingStopped();
    void gunHit(engine::GameObject* enemy);
    engine::Routine fireHold();
    engine::Routine combatPulse();
    engine::Routine dustOff();

    HeroCtrl* ctrl_ = nullptr;
    HeroControllerExtension* ext_ = nullptr;
    LauncherMechanics_Handler* launcher_ = nullptr;
    std::vector<MiniGun_FireScript_Handler*> guns_;
    engine::Subscriptions subs_;
    engine::RoutineHandle fireCo_{};
    bool fireHeld_ = false;
    int lastState_ = -1;
    long gunReports_ = 0;
    std::string lastAnim_;
};
