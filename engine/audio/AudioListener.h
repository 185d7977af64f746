#pragma once
// The ears for 3D sound: position and orientation of its object. One listens at a time, the most
// recently enabled one; with none, 3D sources are heard as 2D.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class AudioListener : public Behaviour {
  public:
    static void describe(Describe<AudioListener>& d);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
