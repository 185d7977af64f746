#pragma once
// The robot's game side: health in points (everything outside sees the fraction), the flight
// exhaust, the launcher's visibility, the kicking leg's collider, and the hooks the robot's
// clips call while it picks a person up and lands.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class CapsuleCollider;
class GameObject;
}  // namespace engine

class HeroControllerExtension : public engine::Behaviour {
  public:
    using NormalizedHealth = engine::Event<HeroControllerExtension, float>;
    using PickedUpPerson = engine::Event<HeroControllerExtension>;
    using SwitchPerson = engine::Event<HeroControllerExtension>;
    using LandingEffect = engine::Event<HeroControllerExtension>;
    static inline NormalizedHealth NormalizedHealthLeft;
    static inline PickedUpPerson HasPickedUpPerson;
    static inline SwitchPerson SwitchPersons;
    static inline LandingEffect OnLandingEffect;

    float healthLeft = 0;
    float totalHealth = 0;
    engine::Ref<engine::GameObject> rocketLauncher;
    std::vector<engine::Ref<engine::GameObject>> flyParticles;
    engine::Ref<engine::CapsuleCollider> rightLegCollider;

    static void describe(engine::Describe<HeroControllerExtension>& d);
    void onEnable() override;
    void start() override;

    void ApplyDamage(float damage);
    void AddHealth(float amount);
    void ShowWeaponary();
    void SetFlyParticles(bool on);
    float normalizeHealth() const;
    bool LegColliderManager() const;

    void pickupAnimHandler();
    void HasPickedUp();
    void SwitchPersonInHand();
    void HandleLandingEffect();
};
