#pragma once
// The weapon's two ammunition texts: the rounds in the magazine and what is left in reserve
// (shown as whole magazines when the weapon asks for it).

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace kits {

class AmmoDisplay : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> bulletsText, reserveText;

    static void describe(engine::Describe<AmmoDisplay>& d);
    // `perMagazine` above 0 shows the reserve as magazines, rounded up.
    void show(int bulletsLeft, int reserve, int perMagazine);
    void hide();
};

}  // namespace kits
