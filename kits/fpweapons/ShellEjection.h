#pragma once
// A spent shell taken from the object pool: the weapon gives it its flight, this spins it and
// hands it back to the pool once its time is up, so a long fight never piles up shells.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace kits {

class ObjectPool;

class ShellEjection : public engine::Behaviour {
  public:
    float lifetime = 5;  // seconds
    float rotateUp = 0.25f, rotateSide = 0.25f;
    engine::Ref<ObjectPool> pool;

    static void describe(engine::Describe<ShellEjection>& d);
    void update() override;

    // Called by the weapon once the shell is placed and moving.
    void InitializeShell(engine::Rigidbody* body);
    float age() const { return age_; }

  private:
    float age_ = 0;
};

}  // namespace kits
