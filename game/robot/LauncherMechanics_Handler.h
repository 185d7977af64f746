#pragma once
// The shoulder launcher: each press fires a guided rocket or a plastic bomb from the spawn
// point, which lives at most three seconds. Which of the two, and how long after the press, is
// the HUD's to say (GpUiManager::fireCheckBool, GpUiManager::timeToSpawnRocket).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class LauncherMechanics_Handler : public engine::Behaviour {
  public:
    using SetRocketFireButton = engine::Event<LauncherMechanics_Handler, bool>;
    static inline SetRocketFireButton SetRocketButton;

    static constexpr double kProjectileLife = 3;

    engine::Ref<engine::Transform> rocketSpawn_Point;
    engine::Ref<engine::GameObject> rocket;
    engine::Ref<engine::GameObject> plasticBomb;

    static void describe(engine::Describe<LauncherMechanics_Handler>& d);
    void rocketLauncher_Clicked();

  private:
    engine::Routine cooldown();
    engine::Routine fire();
};
