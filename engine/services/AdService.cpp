/*
 * Makes the desktop advert service the default when no other is installed.
 */
#include "engine/services/AdService.h"

#include "engine/services/DesktopAdService.h"

namespace engine {

template <>
std::unique_ptr<AdService> ServiceLocator<AdService>::makeDefault() {
    return std::make_unique<DesktopAdService>();
}

}  // namespace engine
