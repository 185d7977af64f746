#pragma once
// A bullet spawner bound to a scene button.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CarShooting : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> Bullet;
    engine::Ref<engine::Transform> bulletPos;
    engine::Ref<engine::GameObject> cloneBullet;

    static void describe(engine::Describe<CarShooting>& d);
    void CarFireButtonPressed();
};
