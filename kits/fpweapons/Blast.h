#pragma once
// One explosion: its effect shown at the centre, and every character tagged "Enemy" within the
// radius hurt (damage falling off with distance) and pushed away. An exploding prop and a
// grenade both go off this way.

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace kits {

struct Blast {
    float radius = 5;
    float damage = 120;                       // at the centre
    float force = 12;                         // metres per second given to bodies at the centre
    engine::GameObject* explosion = nullptr;  // a template shown at the centre (optional)

    // How many characters it reached.
    int at(engine::Vec3 centre) const;
};

}  // namespace kits
