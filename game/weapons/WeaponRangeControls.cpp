/*
 * Feeds key presses to the drawn gun's `situation` each frame and logs what the weapon events
 * report. `draw` decides which gun object is active and moves `current`; `start` calls it for the
 * initial slot and `update` for the number keys. After the input, `update` poses the gun's model
 * for reloading and levels its camera. The event subscriptions last from `onEnable` to
 * `onDisable`.
 */
#include "game/weapons/WeaponRangeControls.h"

#include <algorithm>
#include <string>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/weapons/WeaponBehavior.h"

void WeaponRangeControls::describe(engine::Describe<WeaponRangeControls>& d) {
    d.field("guns", &WeaponRangeControls::guns).field("current", &WeaponRangeControls::current);
}

void WeaponRangeControls::onEnable() {
    subs_.add(WeaponBehavior::UpdateBulletsCount, [this](std::string text) {
        // The reserve is read from whichever gun is current when the event arrives; with no gun in
        // that slot the count is logged without it.
        auto* g = current >= 0 && current < static_cast<int>(guns.size()) ? guns[current].get() : nullptr;
        engine::log("bullets " + text + (g ? " reserve " + std::to_string(g->ammo) : std::string()));
    });
    subs_.add(WeaponBehavior::OnShotHit, [](engine::GameObject* o, int) {
        engine::log("range hit " + (o ? o->name() : std::string("nothing")));
    });
}

void WeaponRangeControls::onDisable() {
    subs_.clear();
}

void WeaponRangeControls::start() {
    draw(current);
}

void WeaponRangeControls::draw(int slot) {
    // Returning before `current` changes means a key for an empty slot leaves the gun in hand
    // drawn.
    if (slot < 0 || slot >= static_cast<int>(guns.size()) || !guns[slot]) return;
    current = slot;
    for (int i = 0; i < static_cast<int>(guns.size()); ++i)
        if (guns[i]) guns[i]->gameObject().setActive(i == slot);
    guns[slot]->InitializeWeapon();
    engine::log("gun " + guns[slot]->gameObject().name());
}

void WeaponRangeControls::update() {
    using engine::Input;
    // Slot 0 answers to key "1". Skipping the current slot keeps a repeated press from
    // initializing the drawn gun again.
    for (int i = 0; i < static_cast<int>(guns.size()); ++i)
        if (Input::getKeyDown(std::to_string(i + 1)) && i != current) draw(i);
    if (current < 0 || current >= static_cast<int>(guns.size()) || !guns[current]) return;
    auto& s = guns[current]->situation;
    s.fireHold = Input::getKey("G");
    s.firePress = Input::getKeyDown("G");
    s.reloadPress = Input::getKeyDown("R");
    s.fireModePress = Input::getKey("B");
    s.meleePress = Input::getKeyDown("V");
    s.sprintActive = s.moving = Input::getKey("Q");
    // The range has no reload clips: the model tips down while the gun reloads.
    if (auto* model = guns[current]->weaponMesh.get()) {
        auto& t = model->transform();
        float want = guns[current]->reloading ? 1.0f : 0.0f;
        // Closes a share of the gap each frame: at 0.025 s the share is 0.2, so the pose goes 0,
        // 0.2, 0.36 towards 1. The cap makes frames longer than 0.125 s land on the target instead
        // of overshooting.
        reloadPose_ += (want - reloadPose_) * std::min(1.0f, engine::Time::deltaTime() * 8);
        t.setLocalPosition({0, -0.09f * reloadPose_, 0});
        t.setLocalEulerAngles({28 * reloadPose_, 0, t.localEulerAngles().z});
    }
    // The range has no look: the kick's lasting part is dropped and the view eases back level,
    // as the look would bring it back to where the player aims.
    s.recoilX = s.recoilY = 0;
    if (auto* cam = guns[current]->cameraTransform.get())
        cam->setLocalRotation(engine::slerp(cam->localRotation(), engine::Quat::identity(),
                                            std::min(1.0f, engine::Time::deltaTime() * 10)));
}
