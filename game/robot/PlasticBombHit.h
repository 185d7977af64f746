#pragma once
// A plastic bomb's blast helper; its clean-up sequence removes the blast a second later.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

class PlasticBombHit : public engine::Behaviour {
  public:
    using ParticlesHit = engine::Event<PlasticBombHit>;
    static inline ParticlesHit particleHitEvent;

    engine::Ref<engine::GameObject> explosionPlasticBomb;

    static void describe(engine::Describe<PlasticBombHit>& d);
    engine::Routine stopblast();

  private:
    engine::Ref<engine::GameObject> obj;
    bool once = false;
};
