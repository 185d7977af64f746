#pragma once
// Aiming down the sights: eases the camera's field of view between the normal view and the
// zoomed one as `zoomed` (set by the player every step) changes, and says how the zoom input
// works (`zoomMode`: 0 hold to zoom, 1 toggle, 2 a tap toggles and a hold zooms while held).
// `reloading` is set by the weapon while it reloads; the sights drop then.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace kits {

class IronSights : public engine::Behaviour {
  public:
    engine::Ref<engine::Camera> camera;  // the own object's camera when not set
    int zoomMode = 2;
    bool zoomed = false;
    bool reloading = false;
    float defaultFov = 65;
    float zoomFov = 40;    // a weapon may set its own while it is drawn
    float zoomSpeed = 12;  // share of the remaining gap closed per second
    float currentFov = 65;

    static void describe(engine::Describe<IronSights>& d);
    void awake() override;
    void update() override;

    // The field of view being eased toward now.
    float targetFov() const { return zoomed && !reloading ? zoomFov : defaultFov; }
};

}  // namespace kits
