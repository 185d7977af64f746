/*
 * Keeps the robot's health in points between zero and the full amount, and raises the new fraction
 * after damage or healing. Enabling and damage also publish the points to GameConstants. The clip
 * hooks mostly turn callbacks into static events, while the pick-up hook goes back to HeroCtrl on
 * the same object to lower its flag. HeroCtrl in turn calls SetFlyParticles here, and each side
 * copes with the other being absent.
 */
#include "game/robot/HeroControllerExtension.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "game/robot/HeroCtrl.h"
#include "game/state/GameConstants.h"

void HeroControllerExtension::describe(engine::Describe<HeroControllerExtension>& d) {
    d.field("healthLeft", &HeroControllerExtension::healthLeft)
        .field("totalHealth", &HeroControllerExtension::totalHealth)
        .field("rocketLauncher", &HeroControllerExtension::rocketLauncher)
        .field("flyParticles", &HeroControllerExtension::flyParticles)
        .field("rightLegCollider", &HeroControllerExtension::rightLegCollider)
        .op("ApplyDamage", &HeroControllerExtension::ApplyDamage)
        .op("AddHealth", &HeroControllerExtension::AddHealth)
        .op("ShowWeaponary", &HeroControllerExtension::ShowWeaponary)
        .op("SetFlyParticles", &HeroControllerExtension::SetFlyParticles)
        .op("pickupAnimHandler", &HeroControllerExtension::pickupAnimHandler)
        .op("HasPickedUp", &HeroControllerExtension::HasPickedUp)
        .op("SwitchPersonInHand", &HeroControllerExtension::SwitchPersonInHand)
        .op("HandleLandingEffect", &HeroControllerExtension::HandleLandingEffect);
}

void HeroControllerExtension::onEnable() {
    GameConstants::hitPointsLeft = healthLeft;
}

void HeroControllerExtension::start() {
    if (!rightLegCollider) return;
    engine::log(rightLegCollider->gameObject().name());
    // Without this pair being ignored, the kicking leg could collide with the robot's own capsule.
    if (auto* own = getComponent<engine::CapsuleCollider>())
        engine::Physics::ignoreCollision(*rightLegCollider, *own);
    if (!LegColliderManager()) rightLegCollider->setEnabled(false);
}

// 30 points of 120 give 0.25. The negated test also catches a totalHealth that is NaN.
float HeroControllerExtension::normalizeHealth() const {
    // Without a full health set in content there is no fraction to give; report none left
    // rather than a value that is not a number.
    if (!(totalHealth > 0)) return 0;
    return std::clamp(healthLeft / totalHealth, 0.0f, 1.0f);
}

void HeroControllerExtension::ApplyDamage(float damage) {
    // A NaN let in here would stay in healthLeft through all later sums.
    if (!std::isfinite(damage)) {
        engine::log("ApplyDamage ignored: the amount is not a number");
        return;
    }
    if (!GameConstants::isFps)
        if (auto* ctrl = getComponent<HeroCtrl>()) ctrl->GotHit();
    // With 30 points left of 100, damage of 50 gives -20, which becomes 0. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    healthLeft = std::clamp(healthLeft - damage, 0.0f, std::max(totalHealth, 0.0f));
    // Handlers run before GameConstants is updated below, so during the event the fraction passed
    // is the fresh value.
    NormalizedHealthLeft.raise(normalizeHealth());
    GameConstants::hitPointsLeft = healthLeft;
}

void HeroControllerExtension::AddHealth(float amount) {
    if (!std::isfinite(amount)) {
        engine::log("AddHealth ignored: the amount is not a number");
        return;
    }
    healthLeft = std::clamp(healthLeft + amount, 0.0f, std::max(totalHealth, 0.0f));
    NormalizedHealthLeft.raise(normalizeHealth());
}

void HeroControllerExtension::ShowWeaponary() {
    if (rocketLauncher) rocketLauncher->setActive(true);
}

void HeroControllerExtension::SetFlyParticles(bool on) {
    for (auto& p : flyParticles)
        if (p) p->setActive(on);
}

// Levels on which start leaves the leg collider enabled; on other levels it is switched off.
bool HeroControllerExtension::LegColliderManager() const {
    int level = GameConstants::currentLevel;
    return level == 2 || level == 5 || level == 9;
}

void HeroControllerExtension::pickupAnimHandler() {
    if (auto* ctrl = getComponent<HeroCtrl>()) ctrl->SetPickUpAnimValue(false);
}

void HeroControllerExtension::HasPickedUp() {
    HasPickedUpPerson.raise();
}

void HeroControllerExtension::SwitchPersonInHand() {
    SwitchPersons.raise();
}

void HeroControllerExtension::HandleLandingEffect() {
    OnLandingEffect.raise();
}
