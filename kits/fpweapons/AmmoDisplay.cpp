/*
 * Writes the ammunition counts into two optional text objects, either of which may be unset.
 */
#include "kits/fpweapons/AmmoDisplay.h"

#include <string>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace kits {

void AmmoDisplay::describe(engine::Describe<AmmoDisplay>& d) {
    d.field("bulletsText", &AmmoDisplay::bulletsText).field("reserveText", &AmmoDisplay::reserveText);
}

void AmmoDisplay::show(int bulletsLeft, int reserve, int perMagazine) {
    if (bulletsText) bulletsText->text = std::to_string(bulletsLeft);
    // Adding perMagazine - 1 rounds the integer division up: 31 rounds at 30 per magazine give 60
    // / 30 = 2, and 0 rounds give 0.
    if (reserveText)
        reserveText->text =
            std::to_string(perMagazine > 0 ? (reserve + perMagazine - 1) / perMagazine : reserve);
}

void AmmoDisplay::hide() {
    if (bulletsText) bulletsText->text.clear();
    if (reserveText) reserveText->text.clear();
}

}  // namespace kits
