/*
 * Keeps at most one weapon object active and counts the grenades thrown beside it. The input flags
 * are read in fixedUpdate, which calls selectWeapon or throwOne. Both raise a busy flag and set
 * the shared deadline busyUntil_, and fixedUpdate drops both flags once game time reaches it.
 * start has to run first, because it switches the slots off and draws the first weapon.
 */
#include "kits/firstperson/PlayerWeapons.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "kits/fpweapons/ObjectPool.h"

namespace kits {

void PlayerWeapons::describe(engine::Describe<PlayerWeapons>& d) {
    d.field("weaponOrder", &PlayerWeapons::weaponOrder)
        .field("firstWeapon", &PlayerWeapons::firstWeapon)
        .field("currentWeapon", &PlayerWeapons::currentWeapon)
        .field("switchTime", &PlayerWeapons::switchTime)
        .field("grenades", &PlayerWeapons::grenades)
        .field("maxGrenades", &PlayerWeapons::maxGrenades)
        .field("throwTime", &PlayerWeapons::throwTime)
        .field("objectPool", &PlayerWeapons::objectPool)
        .field("grenadePoolIndex", &PlayerWeapons::grenadePoolIndex)
        .field("throwFrom", &PlayerWeapons::throwFrom)
        .field("throwSpeed", &PlayerWeapons::throwSpeed)
        .field("throwLift", &PlayerWeapons::throwLift)
        .field("shadeColor", &PlayerWeapons::shadeColor)
        .field("sunLight", &PlayerWeapons::sunLight)
        .field("switching", &PlayerWeapons::switching)
        .field("offhandThrowActive", &PlayerWeapons::offhandThrowActive)
        .op("selectWeapon", &PlayerWeapons::selectWeapon)
        .op("addGrenades", &PlayerWeapons::addGrenades);
}

void PlayerWeapons::start() {
    if (weaponOrder.size() > static_cast<size_t>(kSlots)) {
        engine::log("PlayerWeapons: only the first 3 of " + std::to_string(weaponOrder.size()) +
                    " weapons are used");
        weaponOrder.resize(kSlots);
    }
    // With -1 no slot counts as drawn, so selectWeapon sees firstWeapon as a change. If this
    // stayed at 0 and firstWeapon were 0, its early return would leave the weapon switched off.
    currentWeapon = -1;
    for (auto& w : weaponOrder)
        if (auto* o = w.get()) o->setActive(false);
    selectWeapon(firstWeapon);
    switching = false;  // the first weapon is in hand from the start
    busyUntil_ = 0;
}

engine::GameObject* PlayerWeapons::current() const {
    if (currentWeapon < 0 || currentWeapon >= static_cast<int>(weaponOrder.size())) return nullptr;
    return weaponOrder[currentWeapon].get();
}

bool PlayerWeapons::armed() const {
    return !switching && current();
}

void PlayerWeapons::selectWeapon(int slot) {
    if (slot < 0 || slot >= static_cast<int>(weaponOrder.size()) || !weaponOrder[slot]) return;
    // A selection flag may stay set over several fixed steps; without this check each of them
    // would start the switching time again.
    if (slot == currentWeapon) return;
    if (auto* old = current()) old->setActive(false);
    currentWeapon = slot;
    weaponOrder[slot]->setActive(true);
    switching = true;
    // One deadline serves switching and throwing, and the later action replaces it. At time 10
    // with switchTime 0.4 the hands are busy until 10.4.
    busyUntil_ = engine::Time::time() + switchTime;
}

bool PlayerWeapons::throwOne() {
    if (grenades <= 0 || offhandThrowActive || switching) return false;
    // The stock is taken before the launch, so a throw counts even when launchGrenade finds no
    // pool or index and returns early.
    --grenades;
    offhandThrowActive = true;
    busyUntil_ = engine::Time::time() + throwTime;
    launchGrenade();
    engine::log("grenade thrown, " + std::to_string(grenades) + " left");
    return true;
}

void PlayerWeapons::launchGrenade() {
    auto* pool = objectPool.get();
    auto* from = throwFrom ? throwFrom.get() : &transform();
    if (!pool || grenadePoolIndex < 0) return;
    // Normalizing after adding the lift keeps the launch speed at throwSpeed; the lift only tilts
    // the aim. A level view with throwLift 0.2 throws about 11 degrees above the horizon.
    engine::Vec3 dir = (from->forward() + engine::Vec3::up() * throwLift).normalized();
    auto* g = pool->spawn(grenadePoolIndex, from->position() + from->forward() * 0.6f, from->rotation());
    if (!g) return;
    if (auto* rb = g->getComponent<engine::Rigidbody>()) {
        rb->setVelocity(dir * throwSpeed);
        rb->setAngularVelocity({4, 0, 2});
    }
}

void PlayerWeapons::addGrenades(int n) {
    // A negative n counts as 0, so this can't take grenades away. With 5 of 6 in stock, adding 3
    // gives 6.
    grenades = std::clamp(grenades + std::max(n, 0), 0, maxGrenades);
}

void PlayerWeapons::fixedUpdate() {
    // Expiry comes before the inputs, so a press in the very step the deadline passes is already
    // accepted.
    if (engine::Time::time() >= busyUntil_) {
        switching = false;
        offhandThrowActive = false;
    }
    // The lowest slot wins when several flags are set. Selection also runs before the throw, so a
    // switch begun in this step makes throwOne refuse.
    if (select1)
        selectWeapon(0);
    else if (select2)
        selectWeapon(1);
    else if (select3)
        selectWeapon(2);
    // A held grenade input throws once per press.
    if (throwGrenade && !throwWas_) throwOne();
    // Stored even when throwOne refused, so a press made while busy is dropped and the input must
    // be released before the next try.
    throwWas_ = throwGrenade;
}

}  // namespace kits
