/*
 * Carries state between the player's components and a weapon around the weapon's frame. bind
 * caches the component references, fill copies from them into the weapon's situation, and report
 * writes the results back and empties the recoil and hit counters. Call them in that order: report
 * compares the weapon's zoom with the value fill recorded.
 */
#include "game/weapons/PlayerWeaponLink.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Light.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "game/firstperson/SmoothMouseLook.h"
#include "game/weapons/WeaponBehavior.h"
#include "kits/firstperson/FpsCameraControl.h"
#include "kits/firstperson/FpsWalker.h"
#include "kits/firstperson/IronSights.h"
#include "kits/firstperson/PlayerWeapons.h"

namespace {
constexpr float kMovingInput = 0.1f;
}

bool PlayerWeaponLink::bind(engine::GameObject* player, engine::Transform* camera) {
    // The components are looked up again only when the player or the camera is a different object,
    // so the calls made each frame cost two comparisons. A part added later to the same player
    // stays unnoticed until one of the two changes.
    if (player != playerObj_.get() || camera != camera_.get()) {
        playerObj_ = player;
        camera_ = camera;
        player_ = player ? player->getComponent<FPSPlayer>() : nullptr;
        input_ = player ? player->getComponent<InputControl>() : nullptr;
        walker_ = player ? player->getComponent<kits::FpsWalker>() : nullptr;
        switcher_ = player ? player->getComponent<kits::PlayerWeapons>() : nullptr;
        auto* camObj = camera ? &camera->gameObject() : nullptr;
        cameraControl_ = camObj ? camObj->getComponent<kits::FpsCameraControl>() : nullptr;
        sights_ = camObj ? camObj->getComponent<kits::IronSights>() : nullptr;
        look_ = camObj ? camObj->getComponent<SmoothMouseLook>() : nullptr;
    }
    // Only these two are required. The walker, switcher, camera control, sights and look may be
    // missing and are tested where they are used.
    return player_ && input_;
}

void PlayerWeaponLink::fill(WeaponBehavior& weapon) {
    auto& s = weapon.situation;
    auto* in = input_.get();
    auto* player = player_.get();
    if (!in || !player) return;
    s.fireHold = in->fireHold;
    // True only on the first fill after the trigger goes down: holds of false, true, true give
    // presses of false, true, false. The old value must be read before the next line overwrites
    // it.
    s.firePress = in->fireHold && !fireWas_;
    fireWas_ = in->fireHold;
    s.reloadPress = in->reloadPress;
    s.fireModePress = in->fireModePress || in->xboxDpadUpPress;
    s.meleePress = in->meleePress;
    s.hitPoints = player->hitPoints;
    s.zoomed = zoomedBefore_ = player->zoomed;
    s.canBackstab = player->canBackstab;
    if (auto* w = walker_.get()) {
        s.sprintActive = w->sprintActive;
        s.moving = std::fabs(w->inputX) > kMovingInput || std::fabs(w->inputY) > kMovingInput;
        s.crouched = w->crouched;
        s.prone = w->prone;
        s.jumping = w->jumping;
        s.holdingBreath = w->holdingBreath;
        s.holdingObject = w->holdingObject;
        s.hideWeapon = w->hideWeapon;
        s.inputX = w->inputX;
        s.inputY = w->inputY;
        s.heightModifier = w->heightModifier;
        if (auto* capsule = playerObj_->getComponent<engine::CapsuleCollider>())
            s.capsuleRadius = capsule->radius();
    }
    if (auto* c = cameraControl_.get()) {
        s.thirdPerson = c->thirdPerson;
        s.cameraRotating = c->rotating;
        s.zoomDistance = c->zoomDistance;
    }
    s.switching = switcher_ && switcher_->switching;
    if (auto* sw = switcher_.get()) {
        s.shadeColor = sw->shadeColor;
        s.haveSun = sw->sunLight.get() != nullptr;
        // A light shines along its forward axis, so the way to the sun is the reverse.
        if (auto* sun = sw->sunLight.get()) s.toSun = -sun->transform().forward();
    }
    if (auto* look = look_.get()) {
        s.dzAiming = look->dzAiming;
        s.lookPitch = -look->inputY;  // the look counts a positive pitch as looking down
    }
}

void PlayerWeaponLink::report(WeaponBehavior& weapon) {
    auto& s = weapon.situation;
    auto* player = player_.get();
    if (!player) return;
    if (auto* look = look_.get(); look && (s.recoilX != 0 || s.recoilY != 0)) {
        look->recoilX += s.recoilX;
        look->recoilY += s.recoilY;
        // The climb lasts: the view stays where the shots pushed it until the player pulls it
        // back (a positive pitch looks down, so climbing lowers it).
        look->rotationX += s.recoilX;
        look->rotationY -= s.recoilY;
    }
    // Cleared even when there is no look to take the climb; otherwise it would pile up and arrive
    // in one jump later.
    s.recoilX = s.recoilY = 0;
    for (; s.hitTimeUpdates > 0; --s.hitTimeUpdates) player->UpdateHitTime();
    if (zoomedBefore_ && !s.zoomed) player->zoomed = false;  // a reload leaves the sights
    if (auto* sights = sights_.get()) sights->reloading = weapon.reloading;

    auto& view = player->weapon;
    view.fireRate = weapon.fireRate;
    view.shootStartTime = weapon.shootStartTime();
    // A positive swing delay is what marks a melee weapon here; a gun is whatever is neither melee
    // nor unarmed.
    view.melee = weapon.meleeSwingDelay > 0;
    view.gun = !view.melee && !weapon.unarmed;
    view.shellByShell = weapon.shellByShell();
    view.lastShellPhase = weapon.lastReload;
    view.reloading = weapon.reloading;
    view.shotOrigin = weapon.reticleOrigin();
}
