#pragma once
// The weapon switcher: up to three weapon objects in slots 0-2 (only the selected one is active),
// a short switching time between them, and a stock of grenades thrown with the off hand (taken
// from the object pool and lobbed along the view). The
// selection inputs arrive in the public flags (the game's input reader sets them for 0.1 s).
// What a weapon does once drawn is its own component's business.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Light;
class Transform;
}  // namespace engine

namespace kits {

class ObjectPool;

class PlayerWeapons : public engine::Behaviour {
  public:
    static constexpr int kSlots = 3;

    std::vector<engine::Ref<engine::GameObject>> weaponOrder;  // slot n: the weapon object, or none
    int firstWeapon = 0;
    int currentWeapon = 0;
    float switchTime = 0.4f;
    int grenades = 3;
    int maxGrenades = 6;
    float throwTime = 0.6f;
    engine::Ref<ObjectPool> objectPool;
    int grenadePoolIndex = -1;                 // none: the stock counts down, nothing flies
    engine::Ref<engine::Transform> throwFrom;  // the view; its forward aims the throw
    float throwSpeed = 8;                      // metres per second
    // The drawn weapon darkens toward this colour while the sun does not reach the view.
    engine::Color shadeColor{0.55f, 0.55f, 0.6f, 1};
    engine::Ref<engine::Light> sunLight;
    float throwLift = 0.2f;  // upward share added to the view's forward
    // Inputs.
    bool select1 = false, select2 = false, select3 = false, throwGrenade = false;
    // State.
    bool switching = false;
    bool offhandThrowActive = false;

    static void describe(engine::Describe<PlayerWeapons>& d);
    void start() override;
    void fixedUpdate() override;

    // Draw the weapon in `slot`; an empty slot or one out of range changes nothing.
    void selectWeapon(int slot);
    // Throw one grenade if there is one and the hands are free; true when it is thrown.
    bool throwOne();
    void addGrenades(int n);
    // A weapon is drawn (not switching, the slot holds one).
    bool armed() const;
    engine::GameObject* current() const;

  private:
    void launchGrenade();

    double busyUntil_ = 0;
    bool throwWas_ = false;
};

}  // namespace kits
