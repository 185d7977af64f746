#pragma once
// The robot's controller: the hero kit's locomotion with the operations the game calls (flight
// requests, punch and kick, the hit reaction, picking up and carrying a person) and the event
// that tells the game when a flight request has settled.

#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "kits/hero/HeroController.h"

class HeroControllerExtension;

class HeroCtrl : public kits::HeroController {
  public:
    using FlyingStopped = engine::Event<HeroCtrl>;
    static inline FlyingStopped RobotFlyingStopped;

    // A request the controller cannot honour (flight not allowed) is given up after this many
    // pulses, so the game's flag and the robot agree again.
    int maxFlyPulses = 10;

    static void describe(engine::Describe<HeroCtrl>& d);
    void awake() override;
    void onDisable() override;

    bool PlayerState() const { return baseState == BaseState::Fly; }
    void StartFlying();
    void StopFlying();
    void DoPunch();
    void DoKick();
    void GotHit();
    void PickUpPerson();
    void GotoNormalMode();
    void SetPickUpAnimValue(bool on);
    void ChangeAnimator();
    void GotoIdlePosition();
    void PlayAttackSound();

  protected:
    void flightChanged(bool flying) override;

  private:
    engine::Routine flyPulse(bool starting);
    engine::Routine clearAttack();
    engine::Routine clearHit();
    void setFlyParticles(bool on);

    HeroControllerExtension* extension_ = nullptr;
    int flyPulses_ = 0;
};
