#pragma once
// What ties a drawn weapon to the first-person player that holds it: before the weapon's frame it
// copies the input, the player, the walker, the camera control, the switcher and the look into the
// weapon's situation; after it, it hands back what the weapon changed: the view climb to the look,
// the hits to the player's hit marker, a reload to the sights, and what the player's reticle and
// zoom need to know about the weapon. A weapon with no first-person player (the range, tests)
// keeps the situation it is given.

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace kits {
class FpsCameraControl;
class FpsWalker;
class IronSights;
class PlayerWeapons;
}  // namespace kits
class FPSPlayer;
class InputControl;
class SmoothMouseLook;
class WeaponBehavior;

class PlayerWeaponLink {
  public:
    // Finds the player's parts when the player or camera changed; false without a player.
    bool bind(engine::GameObject* player, engine::Transform* camera);
    void fill(WeaponBehavior& weapon);
    void report(WeaponBehavior& weapon);

  private:
    engine::Ref<engine::GameObject> playerObj_;
    engine::Ref<engine::Transform> camera_;
    engine::Ref<FPSPlayer> player_;
    engine::Ref<InputControl> input_;
    engine::Ref<kits::FpsWalker> walker_;
    engine::Ref<kits::PlayerWeapons> switcher_;
    engine::Ref<kits::FpsCameraControl> cameraControl_;
    engine::Ref<kits::IronSights> sights_;
    engine::Ref<SmoothMouseLook> look_;
    bool fireWas_ = false;
    bool zoomedBefore_ = false;
};
