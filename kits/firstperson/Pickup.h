#pragma once
// Something the player takes by looking at it and using it (tag "Usable"): health, ammunition or
// grenades. Using it sends "PickUpItem" with the player's object; the pickup announces itself
// through `PickedUp` (the player's components give the health or the grenades) and is removed.
// `icon` is the reticle image shown while the player looks at it.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace kits {

class Pickup : public engine::Behaviour {
  public:
    enum class Kind : int32_t { Health = 0, Ammo = 1, Grenade = 2 };

    using Taken = engine::Event<Pickup, Pickup*, engine::GameObject*>;
    static inline Taken PickedUp;

    Kind kind = Kind::Health;
    float amount = 25;
    std::string icon;  // reticle image in the content folder; empty: the player's own pickup image
    bool removeOnUse = true;

    static void describe(engine::Describe<Pickup>& d);

    void PickUpItem(engine::GameObject* user);

  private:
    bool taken_ = false;
};

}  // namespace kits
