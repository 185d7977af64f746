#pragma once
// The vehicle package's callbacks, held by one object of the scene and found on first use.

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class VehicleDelegates : public engine::Behaviour {
  public:
    std::function<void()> SetTheVehicle;
    std::function<void(engine::GameObject*)> VehicleHasSet;
    std::function<void()> PlayCutScene;
    std::function<void()> ShowBikeCustomers;
    std::function<void()> HideBikeCustomers;
    std::function<void()> InitiateOtherVehicle;
    std::function<void()> CarHit;
    std::function<void(bool)> DestionationVisible;

    static void describe(engine::Describe<VehicleDelegates>& d);
    // The first active one in the loaded scene; null when there is none. The cached one is
    // dropped with its scene, so a reload never hands out a destroyed object.
    static VehicleDelegates* Instance();

  private:
    static inline engine::Ref<VehicleDelegates> instance_;
};
