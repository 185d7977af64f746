/*
 * Polls the keyboard each frame and drives the player through the flags and methods the HUD would
 * use. Held keys write InputControl's flags, which its physics step passes on to the kit; view,
 * bullet time and damage go straight to the player.
 */
#include "game/firstperson/FirstPersonTestControls.h"

#include <cstdio>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/firstperson/FPSPlayer.h"
#include "game/firstperson/InputControl.h"
#include "kits/firstperson/FpsCameraControl.h"

void FirstPersonTestControls::describe(engine::Describe<FirstPersonTestControls>& d) {
    d.field("player", &FirstPersonTestControls::player);
}

void FirstPersonTestControls::update() {
    auto* p = player.get();
    if (!p) return;
    auto* in = p->getComponent<InputControl>();
    using engine::Input;
    if (in) {
        // The old value is kept so that a sprint started elsewhere survives while the key is up;
        // releasing the key is what ends it here.
        in->sprintHold = Input::getKey("LeftShift") || in->sprintHold;
        if (Input::getKeyUp("LeftShift")) in->sprintHold = false;
        in->crouchHold = Input::getKey("C");
        in->jumpHold = Input::getKey("Space");
        in->useHold = Input::getKey("E");
        if (Input::getKeyDown("Z")) in->TogglePressed();
        if (Input::getKeyDown("G")) in->GrendadePressed();
        // Keys 1 to 3 map to gun numbers 0 to 2.
        for (int gun = 0; gun < 3; ++gun)
            if (Input::getKeyDown(std::string(1, static_cast<char>('1' + gun)))) in->SwitchGunsPressed(gun);
    }
    if (Input::getKeyDown("V"))
        for (auto* cc : p->gameObject().getComponentsInChildren<kits::FpsCameraControl>()) cc->toggleView();
    if (Input::getKeyDown("B")) p->ActivateBulletTime(3);
    if (Input::getKeyDown("H")) p->ApplyDamage(10, nullptr, false);

    float health = p->hitPoints / p->maximumHitPoints;
    // The last value starts at -1, so the first update logs the health even when nothing has
    // changed.
    if (health != lastHealth_) {
        lastHealth_ = health;
        char text[48];
        std::snprintf(text, sizeof text, "fps health %.2f", health);
        engine::log(text);
    }
    int zoom = p->zoomed ? 1 : 0;
    if (zoom != lastZoom_) {
        lastZoom_ = zoom;
        engine::log("fps zoomed " + std::to_string(zoom));
    }
}
