#pragma once
// The shoulder launcher: each press fires a guided rocket or a plastic bomb from the spawn
// point, which lives at most three seconds.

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

    // The HUD's choice of projectile (true: rocket, false: plastic bomb) and the seconds between
    // a press and the spawn, read at every shot.
    static inline bool fireCheckBool = true;
    static inline float timeToSpawnRocket = 0.3f;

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
