#include "kits/firstperson/Pickup.h"

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"

namespace kits {

void Pickup::describe(engine::Describe<Pickup>& d) {
    d.field("kind", &Pickup::kind)
        .field("amount", &Pickup::amount)
        .field("icon", &Pickup::icon)
        .field("removeOnUse", &Pickup::removeOnUse)
        .op("PickUpItem", &Pickup::PickUpItem);
}

void Pickup::PickUpItem(engine::GameObject* user) {
    // Two uses in the same frame (a tap seen twice) take it once.
    if (taken_ || !user) return;
    taken_ = removeOnUse;
    PickedUp.raise(this, user);
    if (removeOnUse) engine::Destroy(&gameObject());
}

}  // namespace kits
