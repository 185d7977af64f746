/*
 * Drives the in-level screen: control groups, health and timer bars, fades, dialogs and loading
 * overlays. Button methods turn presses into events for listeners, while the show and update
 * methods change the widgets. isGamePaused holds the timer and the back key and is cleared by
 * ShowControls. The levelFailed and levelComplete flags in GameConstants are reset on enable, and
 * the first ending to set one shuts out the others. Timed sequences run as routines that wait
 * between steps.
 */
#include "game/ui/GpUiManager.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/LevelEndHandler.h"
#include "game/flow/SoundManager.h"
#include "game/missions/ObjectiveDialogueHandler.h"
#include "game/state/AnalyticsStrings.h"
#include "game/state/GameConstants.h"
#include "game/state/MyPlayerPrefs.h"
#include "kits/joystick/VirtualJoystick.h"

// Binds members to text names. The string and the member pointer are separate, so renaming a
// member in C++ does not change the name it is known by here.
void GpUiManager::describe(engine::Describe<GpUiManager>& d) {
    d.field("LoadingScreen", &GpUiManager::LoadingScreen)
        .field("realLoading", &GpUiManager::realLoading)
        .field("dummyLoading", &GpUiManager::dummyLoading)
        .field("levelSelection", &GpUiManager::levelSelection)
        .field("objectiveDialogue", &GpUiManager::objectiveDialogue)
        .field("levelCompleteDialogue", &GpUiManager::levelCompleteDialogue)
        .field("levelCompleteDialogue10Dialogue", &GpUiManager::levelCompleteDialogue10Dialogue)
        .field("levelCompleteDia", &GpUiManager::levelCompleteDia)
        .field("pauseDialogue", &GpUiManager::pauseDialogue)
        .field("levelFailDialogue", &GpUiManager::levelFailDialogue)
        .field("tutorialEndDialogue", &GpUiManager::tutorialEndDialogue)
        .field("coinField", &GpUiManager::coinField)
        .field("coinField2", &GpUiManager::coinField2)
        .field("coinText", &GpUiManager::coinText)
        .field("coinText2", &GpUiManager::coinText2)
        .field("reasonsOfLevelFail", &GpUiManager::reasonsOfLevelFail)
        .field("mareez", &GpUiManager::mareez)
        .field("mareezMuhtarma", &GpUiManager::mareezMuhtarma)
        .field("mareez2", &GpUiManager::mareez2)
        .field("only4Level1Obj", &GpUiManager::only4Level1Obj)
        .field("rocketLauncherButton", &GpUiManager::rocketLauncherButton)
        .field("commonControls", &GpUiManager::commonControls)
        .field("shootingControls", &GpUiManager::shootingControls)
        .field("rescueControls", &GpUiManager::rescueControls)
        .field("fpsControls", &GpUiManager::fpsControls)
        .field("AllButtons", &GpUiManager::AllButtons)
        .field("healthBarFiller", &GpUiManager::healthBarFiller)
        .field("timerFiller", &GpUiManager::timerFiller)
        .field("criminalCount", &GpUiManager::criminalCount)
        .field("joyStickPosition", &GpUiManager::joyStickPosition)
        .field("joystickBase", &GpUiManager::joystickBase)
        .field("timeDecreaseAmount", &GpUiManager::timeDecreaseAmount)
        .field("GlowImage", &GpUiManager::GlowImage)
        .field("gunSprites", &GpUiManager::gunSprites)
        .field("switchGunButton", &GpUiManager::switchGunButton)
        .field("healthPackButton", &GpUiManager::healthPackButton)
        .field("healthPacksField", &GpUiManager::healthPacksField)
        .field("bulletsCountTextField", &GpUiManager::bulletsCountTextField)
        .field("fadeImage", &GpUiManager::fadeImage)
        .field("fadeAmount", &GpUiManager::fadeAmount)
        .field("fadeDelay", &GpUiManager::fadeDelay)
        .field("touchOverlay", &GpUiManager::touchOverlay)
        .field("isShootingLevel", &GpUiManager::isShootingLevel)
        .field("isRescueLevel", &GpUiManager::isRescueLevel)
        .field("isDualLevel", &GpUiManager::isDualLevel)
        .field("inPickingPosition", &GpUiManager::inPickingPosition)
        .field("isGamePaused", &GpUiManager::isGamePaused)
        .field("isFlying", &GpUiManager::isFlying)
        .field("levelNumber", &GpUiManager::levelNumber)
        .field("currentGun", &GpUiManager::currentGun)
        .field("totalGuns", &GpUiManager::totalGuns)
        .field("healthPacksLeft", &GpUiManager::healthPacksLeft);
    // fireButtonPressed and FireButtonPressed differ only in case and raise the same event; they
    // are two separate names, so dropping one would break whatever is wired to it.
    d.op("KickButtonPressed", &GpUiManager::KickButtonPressed)
        .op("PunchButtonPressed", &GpUiManager::PunchButtonPressed)
        .op("flyButtonPressed", &GpUiManager::flyButtonPressed)
        .op("equipWeaponButtonPressed", &GpUiManager::equipWeaponButtonPressed)
        .op("ToggleButtonPressed", &GpUiManager::ToggleButtonPressed)
        .op("GrenadeButtonPressed", &GpUiManager::GrenadeButtonPressed)
        .op("fireButtonPressed", &GpUiManager::fireButtonPressed)
        .op("FireButtonPressed", &GpUiManager::FireButtonPressed)
        .op("ReloadButtonPressed", &GpUiManager::ReloadButtonPressed)
        .op("WalkButtonPressed", &GpUiManager::WalkButtonPressed)
        .op("SprintButtonPressed", &GpUiManager::SprintButtonPressed)
        .op("rocketFireButtonPressed", &GpUiManager::rocketFireButtonPressed)
        .op("BombFireButtonPressed", &GpUiManager::BombFireButtonPressed)
        .op("rocketdelaySpawn", &GpUiManager::rocketdelaySpawn)
        .op("pickUpButtonPressed", &GpUiManager::pickUpButtonPressed)
        .op("SwitchGunsPressed", &GpUiManager::SwitchGunsPressed)
        .op("HealthPackUsed", &GpUiManager::HealthPackUsed)
        .op("SetLevelType", &GpUiManager::SetLevelType)
        .op("ShowControls", &GpUiManager::ShowControls)
        .op("HideControls", &GpUiManager::HideControls)
        .op("ManagePickUp", &GpUiManager::ManagePickUp)
        .op("HasPickedUp", &GpUiManager::HasPickedUp)
        .op("UpdateHealthBar", &GpUiManager::UpdateHealthBar)
        .op("UpdateEnemyBar", &GpUiManager::UpdateEnemyBar)
        .op("UpdateBulletsCount", &GpUiManager::UpdateBulletsCount)
        .op("ShowHealthPackButton", &GpUiManager::ShowHealthPackButton)
        .op("setRocketLauncherButton", &GpUiManager::setRocketLauncherButton)
        .op("SetGamePaused", &GpUiManager::SetGamePaused)
        .op("SetFlying", &GpUiManager::SetFlying)
        .op("FadeHandler", &GpUiManager::FadeHandler)
        .op("HealthLost", &GpUiManager::HealthLost)
        .op("ShowObjectiveDialogue", &GpUiManager::ShowObjectiveDialogue)
        .op("ShowPauseDialogue", &GpUiManager::ShowPauseDialogue)
        .op("ShowLevelCompleteDialogue", &GpUiManager::ShowLevelCompleteDialogue)
        .op("ShowLevelFailDialogue", &GpUiManager::ShowLevelFailDialogue)
        .op("TutuorialEnd", &GpUiManager::TutuorialEnd)
        .op("ShowLoading", &GpUiManager::ShowLoading)
        .op("EneAbleLoadingScreen", &GpUiManager::EneAbleLoadingScreen);
}

namespace {
// An object reference that resolves to null is skipped, so a scene may leave optional widgets
// unassigned.
void show(const GpUiManager::Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
void showAll(const std::vector<GpUiManager::Object>& list, bool on) {
    for (auto& o : list) show(o, on);
}
// An index past the end is ignored, which lets the fixed positions used below work with shorter
// lists.
void showAt(const std::vector<GpUiManager::Object>& list, size_t i, bool on) {
    if (i < list.size()) show(list[i], on);
}
// Changes whether the button reacts, not whether it is visible; an object without a Button is left
// alone.
void interactable(const GpUiManager::Object& o, bool on) {
    if (auto* g = o.get())
        if (auto* b = g->getComponent<engine::Button>()) b->setInteractable(on);
}
// May be null, so callers test it before each use.
SoundManager* sound() {
    return SoundManager::instance;
}
// Reports GameConstants::currentLevel, not the levelNumber member, which is one lower.
void analytics(AnalyticsStrings::Progression what) {
    engine::AnalyticsService::get().designEvent(
        AnalyticsStrings::progression(GameConstants::currentLevel, what));
}
// Levels on which ShowControls leaves only the first entry of AllButtons visible.
bool oneButtonLevel(int level) {
    return level == 1 || level == 3 || level == 6 || level == 9;
}
}  // namespace

// The sprite list decides the gun count, replacing any totalGuns value set through the described
// field.
void GpUiManager::awake() {
    totalGuns = static_cast<int>(gunSprites.size());
    HandleGunSprites();
}

// Prepares a fresh level. Both ending flags must be cleared here, because the end dialogs return
// early while either is set. levelNumber counts from zero: level 1 gives 0.
void GpUiManager::onEnable() {
    active_ = this;
    levelNumber = GameConstants::currentLevel - 1;
    GameConstants::levelFailed = false;
    GameConstants::levelComplete = false;
    show(levelSelection, false);
    startRoutine(ShowRealLoading());
    healthPacksLeft = engine::Store::get().getInt(MyPlayerPrefs::healthPacks, 1);
    UpdateHealthPackText();
    refreshTouchOverlay();
}

// Clears the shared pointer only if it still names this object, so a manager enabled later is not
// unregistered by an older one going away.
void GpUiManager::onDisable() {
    if (active_ == this) active_ = nullptr;
}

// Multiplier for the timer's drain; 0 means the level has no time limit. With timeDecreaseAmount
// 0.001, a full bar lasts 1 / (0.001 * 2) = 500 s on level 1 and about 167 s on level 2, whose
// factor is 6.
int GpUiManager::timerFactor(int level) {
    switch (level) {
        case 1:
        case 4:
            return 2;
        case 2:
            return 6;
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            return 3;
        default:
            return 0;
    }
}

void GpUiManager::update() {
    if (int factor = timerFactor(GameConstants::currentLevel)) TimeFillerHandler(factor);
    // The phone's back key opens the pause dialog while the player has the controls.
    if (engine::Input::backPressed() && !isGamePaused && !GameConstants::levelComplete &&
        !GameConstants::levelFailed)
        ShowPauseDialogue();
    // The input mode is sticky: with no new input the previous value stands. A touch clears it,
    // yet a pad button held or an axis pushed beyond 0.5 in the same frame sets it again. An axis
    // resting at 0.4 changes nothing.
    bool pad = gamepadInUse_;
    if (engine::Input::touchCount() > 0) pad = false;
    for (int b = 0; b < 16 && !pad; ++b) pad = engine::Input::gamepadButtonDown(b);
    for (int a = 0; a < 4 && !pad; ++a) pad = std::abs(engine::Input::gamepadAxis(a)) > 0.5f;
    // The overlay is touched only when the mode flips, not on every frame.
    if (pad != gamepadInUse_) {
        gamepadInUse_ = pad;
        refreshTouchOverlay();
    }
}

void GpUiManager::refreshTouchOverlay() {
    show(touchOverlay, !gamepadInUse_);
}

// Drains the bar by elapsed time, so its speed does not depend on the frame rate. A missing bar or
// a paused game stops the countdown.
void GpUiManager::TimeFillerHandler(int timeFactor) {
    auto* timer = timerFiller.get();
    if (!timer || isGamePaused) return;
    float fill =
        timer->fillAmount - timeDecreaseAmount * engine::Time::deltaTime() * static_cast<float>(timeFactor);
    if (fill > 0) {
        timer->setFillAmount(fill);
        return;
    }
    timer->setFillAmount(0);
    // Stops the next frames from running the timeout again.
    isGamePaused = true;
    // An index into reasonsOfLevelFail, which ShowReason reads after its delay; 0 is the timeout
    // and 1, set in UpdateHealthBar, is lost health.
    GameConstants::reasonOfFailure = 0;
    ShowLevelFailDialogue();
}

// ---- buttons ----

void GpUiManager::KickButtonPressed() {
    OnKickPressed.raise();
}
void GpUiManager::PunchButtonPressed() {
    OnPunchPressed.raise();
}
void GpUiManager::flyButtonPressed() {
    OnFlyPressed.raise();
}
void GpUiManager::equipWeaponButtonPressed() {
    OnEquipWeaponPressed.raise();
}
void GpUiManager::ToggleButtonPressed() {
    OnTogglePressed.raise();
}
void GpUiManager::GrenadeButtonPressed() {
    OnGrenadePressed.raise();
}
void GpUiManager::fireButtonPressed(bool check) {
    OnFirePressed.raise(check);
}
void GpUiManager::FireButtonPressed(bool condition) {
    OnFirePressed.raise(condition);
}
void GpUiManager::ReloadButtonPressed(bool check) {
    OnReloadPressed.raise(check);
}
void GpUiManager::WalkButtonPressed(bool check) {
    OnWalkPressed.raise(check);
}
void GpUiManager::SprintButtonPressed(bool check) {
    OnSprintPressed.raise(check);
}

// The event carries no argument, so the flag is stored before raising it, ready for a handler that
// reads it. With no listener the flag keeps its old value.
void GpUiManager::rocketFireButtonPressed(bool fireCheck) {
    if (OnRocketFirePressed.empty()) return;
    fireCheckBool = fireCheck;
    OnRocketFirePressed.raise();
}
void GpUiManager::BombFireButtonPressed(bool fireCheck) {
    rocketFireButtonPressed(fireCheck);
}
void GpUiManager::rocketdelaySpawn(float timeDelay) {
    timeToSpawnRocket = timeDelay;
}

// With nobody listening the press is dropped whole: no routine starts and no carried figure
// appears.
void GpUiManager::pickUpButtonPressed() {
    if (OnPickUpPressed.empty()) return;
    OnPickUpPressed.raise();
    startRoutine(delayToShowPatient());
}

// Waits 1.5 s after the pick-up press, then leaves only the first entry of AllButtons responsive.
// The others stay visible but inert.
engine::Routine GpUiManager::delayToShowPatient() {
    co_await engine::wait(1.5);
    for (auto& b : AllButtons) interactable(b, false);
    if (!AllButtons.empty()) interactable(AllButtons[0], true);
    if (GameConstants::currentLevel == 1) show(only4Level1Obj, false);
    showCarriedFigure();
}

// Selects the figure by level: 1 and 9 share one, 3 and 6 another, and 7 has its own. Other levels
// show none.
void GpUiManager::showCarriedFigure() {
    switch (GameConstants::currentLevel) {
        case 1:
        case 9:
            show(mareez, true);
            break;
        case 3:
        case 6:
            show(mareezMuhtarma, true);
            break;
        case 7:
            show(mareez2, true);
            break;
        default:
            break;
    }
}

void GpUiManager::SwitchGunsPressed() {
    // Wraps round the list: with three guns the index runs 0, 1, 2, 0. The test for zero guns
    // avoids a modulo by zero.
    currentGun = totalGuns > 0 ? (currentGun + 1) % totalGuns : 0;
    if (OnSwitchGunsPressed.empty()) return;
    HandleGunSprites();
    OnSwitchGunsPressed.raise(currentGun);
}

// With three sprites, gun 0 shows sprite 1, gun 1 shows sprite 2 and gun 2 shows sprite 0. If the
// computed index lies outside the list, the icon keeps its current sprite.
void GpUiManager::HandleGunSprites() {
    auto* icon = switchGunButton.get();
    if (!icon || gunSprites.empty()) return;
    // The icon shows the gun the next press selects.
    size_t next = currentGun == 2 ? 0 : static_cast<size_t>(currentGun + 1);
    if (next < gunSprites.size()) icon->sprite = gunSprites[next];
}

// The count stops at zero and is stored before listeners hear of the use. Raising the event last
// also means a handler calling ShowHealthPackButton(true) is not overruled by the disabling in
// UpdateHealthPackText.
void GpUiManager::HealthPackUsed() {
    healthPacksLeft = std::max(0, healthPacksLeft - 1);
    engine::Store::get().setInt(MyPlayerPrefs::healthPacks, healthPacksLeft);
    UpdateHealthPackText();
    OnHealthPackPressed.raise();
}

// Refreshing the count also disables the button, which stays inert until
// ShowHealthPackButton(true).
void GpUiManager::UpdateHealthPackText() {
    if (auto* t = healthPacksField.get()) t->setText(std::to_string(healthPacksLeft));
    interactable(healthPackButton, false);
}

// ---- told by the coordinator ----

void GpUiManager::SetLevelType(int type) {
    // At most one flag is set, and a type outside 1 to 3 clears all three. ShowControls and
    // HideControls choose their groups from these flags, so the type must be set before either
    // runs.
    isShootingLevel = type == 1;
    isRescueLevel = type == 2;
    isDualLevel = type == 3;
}

// Returns control to the player and closes the given dialog, which may be null. Whole groups are
// switched on first and single entries hidden afterwards; in the reverse order showAll would bring
// the hidden entries back.
void GpUiManager::ShowControls(engine::GameObject* dialogueReference) {
    if (sound()) sound()->SetGp(true);
    if (dialogueReference) dialogueReference->setActive(false);
    isGamePaused = false;
    // First-person play uses its own group in place of the common, shooting and rescue ones.
    if (GameConstants::isFps) {
        showAll(fpsControls, true);
    } else {
        showAll(commonControls, true);
        if (isShootingLevel || isDualLevel) showAll(shootingControls, true);
        if (isRescueLevel) {
            showAll(rescueControls, true);
            // The first rescue control appears only at a pick-up spot, where ManagePickUp sets
            // inPickingPosition.
            if (!inPickingPosition) showAt(rescueControls, 0, false);
        }
        if (levelNumber > GameConstants::TotalLevels) {
            showAt(shootingControls, 2, false);
            showAt(commonControls, 4, false);
        }
    }
    // Applies in every mode, after the branches above, since the shooting group may just have been
    // shown whole.
    showAt(shootingControls, 0, false);
    showAt(shootingControls, 1, false);
    showAll(AllButtons, true);
    showAt(AllButtons, 6, false);
    // Overrides the general layout: everything in AllButtons goes off, then entry 0 comes back.
    if (oneButtonLevel(GameConstants::currentLevel)) {
        showAll(AllButtons, false);
        showAt(AllButtons, 0, true);
    }
}

// Setting isGamePaused also halts the timer and keeps the back key from opening the pause dialog.
// AllButtons is not touched here.
void GpUiManager::HideControls() {
    isGamePaused = true;
    if (sound()) sound()->SetGp(false);
    showAll(commonControls, false);
    if (isShootingLevel || isDualLevel) showAll(shootingControls, false);
    if (isRescueLevel) showAll(rescueControls, false);
    showAll(fpsControls, false);
}

// Ends any drag on the stick, then moves its base back to the rest offset. The stick is looked up
// under the first common control; if that list is empty, the base is not moved either.
void GpUiManager::releaseJoystick() {
    if (commonControls.empty()) return;
    if (auto* g = commonControls[0].get())
        if (auto* stick = g->getComponentInChildren<kits::VirtualJoystick>(true)) stick->release();
    auto* base = joystickBase.get();
    auto* rest = joyStickPosition.get();
    if (base && rest) base->offset = rest->offset;
}

// Takes movement away at a pick-up spot. The stick is released before its group is hidden, so that
// a drag in progress is not carried over. Death and level end reuse this to stop the robot, then
// hide the first rescue control, which this method shows.
void GpUiManager::ManagePickUp() {
    inPickingPosition = true;
    releaseJoystick();
    for (size_t i = 0; i < 3; ++i) showAt(commonControls, i, false);
    showAt(rescueControls, 0, true);
    DisableJoyStick.raise();
    StopRobotFlying.raise();
}

// Brings back the three common controls that ManagePickUp hid, and keeps entry 6 of AllButtons
// hidden as ShowControls does.
void GpUiManager::HasPickedUp() {
    inPickingPosition = false;
    for (size_t i = 0; i < 3; ++i) showAt(commonControls, i, true);
    showAt(AllButtons, 6, false);
}

// Sorts the health fraction into three bands: dead, warning and normal. The death branch ends in
// HideControls, which sets isGamePaused, so further low readings do not start the death sequence
// again until play resumes.
void GpUiManager::UpdateHealthBar(float healthLeft) {
    float h = healthLeft;
    if (h <= kDeadAt && !isGamePaused) {
        if (sound()) sound()->PlayRobotDeathSound();
        GameConstants::reasonOfFailure = 1;
        // The reason is stored first because this call raises OnRobotDied, and a handler may go on
        // to open the fail dialog.
        HealthLost();
        h = 0;
    } else if (h <= kWarnAt) {
        show(GlowImage, true);
        ShowWarning.raise();
    } else {
        show(GlowImage, false);
        CancelWarning.raise();
    }
    if (auto* bar = healthBarFiller.get()) bar->setFillAmount(h);
}

// Stops play after death but neither sets levelFailed nor opens the fail dialog; that is left to a
// separate ShowLevelFailDialogue call.
void GpUiManager::HealthLost() {
    stopWarning();
    if (sound()) sound()->playerDied = true;
    HideControls();
    ManagePickUp();
    // Undoes the one control that ManagePickUp has just shown.
    showAt(rescueControls, 0, false);
    OnRobotDied.raise();
}

void GpUiManager::UpdateEnemyBar(std::string text) {
    if (auto* t = criminalCount.get()) t->setText(std::move(text));
}
void GpUiManager::UpdateBulletsCount(std::string text) {
    if (auto* t = bulletsCountTextField.get()) t->setText(std::move(text));
}
// Despite the name, this changes only whether the button responds.
void GpUiManager::ShowHealthPackButton(bool on) {
    interactable(healthPackButton, on);
}
void GpUiManager::setRocketLauncherButton(bool check) {
    interactable(rocketLauncherButton, check);
    // Enabling the launcher rearms the one-time sound flag; disabling leaves it alone.
    if (check && sound()) sound()->playRocketSoundOnce = false;
}
void GpUiManager::SetGamePaused(bool paused) {
    isGamePaused = paused;
}
void GpUiManager::SetFlying(bool flying) {
    isFlying = flying;
}

void GpUiManager::FadeHandler() {
    startRoutine(FadeIn());
}

engine::Routine GpUiManager::FadeIn() {
    HideControls();
    releaseJoystick();
    DisableJoyStick.raise();
    auto* img = fadeImage.get();
    if (img) {
        // Cleared before activation, so an image left opaque does not flash.
        img->color.a = 0;
        img->gameObject().setActive(true);
    }
    // A non-positive step would never reach black; one tick then covers the whole way.
    float step = fadeAmount > 0 ? fadeAmount : 1.0f;
    float alpha = 0;
    while (alpha < 1) {
        alpha += step;
        if ((img = fadeImage.get())) img->color.a = std::min(alpha, 1.0f);
        co_await engine::wait(fadeDelay);
    }
    // Raised at full black, so the change of player is not seen.
    OnSwitchPlayers.raise();
    co_await engine::wait(1.0);
    // Drops any overshoot from the way up: steps of 0.3 end at 1.2, which would delay the fade
    // back.
    alpha = 1;
    if ((img = fadeImage.get())) img->color.a = 1;
    while (alpha > 0) {
        alpha -= step;
        if ((img = fadeImage.get())) img->color.a = std::max(alpha, 0.0f);
        co_await engine::wait(fadeDelay);
    }
    if ((img = fadeImage.get())) img->gameObject().setActive(false);
}

// ---- dialogs ----

void GpUiManager::stopWarning() {
    if (sound()) sound()->PlayWarningBeepSound(false);
    GameConstants::isShowingWarning = false;
}

// The dialog opens even if it has no handler component; the text is then dropped.
void GpUiManager::ShowObjectiveDialogue(std::string objectiveText) {
    show(objectiveDialogue, true);
    if (auto* g = objectiveDialogue.get())
        if (auto* h = g->getComponent<ObjectiveDialogueHandler>())
            h->SetObjectiveText(std::move(objectiveText));
}

void GpUiManager::ShowPauseDialogue() {
    analytics(AnalyticsStrings::Progression::Paused);
    stopWarning();
    // ShowControls clears isGamePaused but not this scale, so code that resumes play must restore
    // the scale as well.
    engine::Time::setTimeScale(kPauseTimeScale);
    // Set before the ad is requested, so a background notice that follows finds the game already
    // paused and opens no second dialog.
    isGamePaused = true;
    show(pauseDialogue, true);
    engine::AdService::get().showInterstitial(kPausePlacement);
}

// Shared by both endings. ManagePickUp turns on the first rescue control, so hiding it has to come
// last.
void GpUiManager::endOfLevelControls() {
    HideControls();
    ManagePickUp();
    showAt(rescueControls, 0, false);
}

// Levels above 9 use a separate panel. The panel choice is made before the guard and so runs on
// every call, while the steps after the guard run for the first ending only.
void GpUiManager::ShowLevelCompleteDialogue() {
    bool late = GameConstants::currentLevel > 9;
    show(levelCompleteDialogue10Dialogue, late);
    show(levelCompleteDia, !late);
    if (GameConstants::levelFailed || GameConstants::levelComplete) return;
    stopWarning();
    // Set before completeLevel, so a repeated call cannot complete the level twice.
    GameConstants::levelComplete = true;
    int coins = LevelEndHandler::completeLevel(levelNumber);
    if (auto* t = coinText.get()) t->setText(std::to_string(coins));
    if (sound()) sound()->levelCompleted = true;
    endOfLevelControls();
    if (sound()) sound()->PlayLevelCompleteSound();
    show(levelCompleteDialogue, true);
    startRoutine(CallAd(2));
}

// Does nothing once the level has ended either way, so a timeout arriving after a win is ignored.
void GpUiManager::ShowLevelFailDialogue() {
    if (GameConstants::levelFailed || GameConstants::levelComplete) return;
    stopWarning();
    GameConstants::levelFailed = true;
    if (sound()) {
        sound()->playerDied = true;
        sound()->levelCompleted = true;
    }
    endOfLevelControls();
    if (sound()) sound()->PlayLevelFailSound();
    if (levelNumber <= GameConstants::TotalLevels) analytics(AnalyticsStrings::Progression::Failed);
    show(levelFailDialogue, true);
    // The two routines run side by side; both wait two seconds, so the reason stamp and the ad
    // request fall due together.
    startRoutine(ShowReason());
    startRoutine(CallAd(2));
}

engine::Routine GpUiManager::ShowReason() {
    co_await engine::wait(2.0);
    int reason = GameConstants::reasonOfFailure;
    // The reason is read after the wait and checked against the list, since other code can set it;
    // a value with no matching stamp is logged and the dialog stays without one.
    if (reason < 0 || static_cast<size_t>(reason) >= reasonsOfLevelFail.size()) {
        engine::log("GpUiManager: no stamp for failure reason " + std::to_string(reason));
        co_return;
    }
    show(reasonsOfLevelFail[static_cast<size_t>(reason)], true);
    // A short gap lets the stamp appear before its sound plays.
    co_await engine::wait(0.3);
    if (sound()) sound()->PlayStampSound();
}

engine::Routine GpUiManager::CallAd(double delay) {
    co_await engine::wait(delay);
    engine::AdService::get().showInterstitial(kEndPlacement);
}

// Ends the tutorial under the same guard as the other endings, but with its own payout call, coin
// text and dialog.
void GpUiManager::TutuorialEnd() {
    if (GameConstants::levelFailed || GameConstants::levelComplete) return;
    GameConstants::levelComplete = true;
    int coins = LevelEndHandler::completeTutorial(levelNumber);
    if (auto* t = coinText2.get()) t->setText(std::to_string(coins));
    if (sound()) {
        sound()->SetGp(false);
        sound()->levelCompleted = true;
        sound()->PlayLevelCompleteSound();
    }
    show(tutorialEndDialogue, true);
    startRoutine(ShowCoins(false));
}

engine::Routine GpUiManager::ShowCoins(bool onComplete) {
    co_await engine::wait(2.0);
    // Picks the coin display of the dialog in use; TutuorialEnd passes false for coinField2.
    show(onComplete ? coinField : coinField2, true);
    co_await engine::wait(0.3);
    if (sound()) sound()->PlaycoinSound();
}

engine::Routine GpUiManager::ShowRealLoading() {
    // The level selection's long-loading flag arrives with that screen; until then the overlay
    // lifts on the next frame.
    show(realLoading, true);
    co_await engine::nextFrame();
    show(realLoading, false);
    // onEnable hides the level selection, so it returns only when this flag asks for it.
    if (bool_LevelSelectionPanelControl) show(levelSelection, true);
}

void GpUiManager::ShowLoading() {
    if (sound()) sound()->SetGp(false);
    show(dummyLoading, true);
}

// Covers the screen for five seconds with the banner ad hidden, then restores the banner and lifts
// the cover. No scene is loaded here.
void GpUiManager::EneAbleLoadingScreen() {
    engine::AdService::get().hideBanner();
    show(LoadingScreen, true);
    startRoutine(DelayTOLoadScene_ShowLoading());
}

engine::Routine GpUiManager::DelayTOLoadScene_ShowLoading() {
    co_await engine::wait(5.0);
    engine::AdService::get().showBanner(0);
    show(LoadingScreen, false);
}

void GpUiManager::OnApplicationPause(bool background) {
    if (background) {
        auto* pause = pauseDialogue.get();
        bool inPlay = !isGamePaused && !GameConstants::levelComplete && !GameConstants::levelFailed;
        // Opens the dialog only during live play, so going to the background neither stacks a
        // second pause nor covers an end dialog.
        if (inPlay && !(pause && pause->activeSelf())) {
            ShowPauseDialogue();
            pausedByBackground = true;
        }
        return;
    }
    // Coming back clears only the flag; the pause dialog stays open until something else closes
    // it.
    pausedByBackground = false;
}
