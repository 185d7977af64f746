/*
 * Drives the first-person player through health, blocking, zoom, item use, slow motion and
 * reticles, then the crosshair's enemy detection. A test calls rig with the robot's health, runs
 * the engine so the player starts, and then presses buttons through input or calls the player
 * directly. Results are read from the player's fields, from its health and pack events, and from
 * the walker, sights and images it controls. Level, stock and zoom mode are set before the
 * player's first step. Tables reuse the fixture, so rows destroy their player and step before the
 * next is rigged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Destroy.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "game/firstperson/ChangeCrossHair.h"
#include "game/state/MyPlayerPrefs.h"
#include "kits/firstperson/Pickup.h"
#include "tests/game/firstperson/FirstPersonFixture.h"

using engine::Vec3;

namespace {

// Records the player's two static events: health reports and offers to use a health pack.
class Player : public fptest::FirstPersonTest {
  protected:
    Player() {
        subs.add(FPSPlayer::UpdateHealthPoints, [this](float hp) { health.push_back(hp); });
        subs.add(FPSPlayer::ShowHpButton, [this] { ++packOffers; });
    }
    // Reports are fractions of the maximum, not points: 60 of 200 arrives as 0.3.
    std::vector<float> health;
    int packOffers = 0;
    engine::Subscriptions subs;
};

// Answers "Die" by name, as the player's own object must.
class DeathListener : public engine::Behaviour {
  public:
    int died = 0;
    static void describe(engine::Describe<DeathListener>& d);
    void Die() { ++died; }
};
// The player sends "Die" as a named message, so the method has to be listed under exactly that
// name to be reached.
void DeathListener::describe(engine::Describe<DeathListener>& d) {
    d.op("Die", &DeathListener::Die);
}

TEST_F(Player, TakesTheRobotsHealthAndReportsItAtStart) {
    struct Case {
        int level;
        // The maximum depends on the level, 400 at level 6 and 200 at levels 4 and 1, so the same
        // 60 points report 0.15 or 0.3. A robot health of 0 starts the player at 100 instead,
        // which is 0.5 of 200.
        float robot, hp, max, first;
    } cases[] = {{6, 60, 60, 400, 0.15f}, {4, 60, 60, 200, 0.3f}, {1, 0, 100, 200, 0.5f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.level);
        // Set before rig, since the maximum is settled as the player starts.
        GameConstants::currentLevel = c.level;
        health.clear();
        rig(c.robot);
        step();
        EXPECT_FLOAT_EQ(player->hitPoints, c.hp);
        EXPECT_FLOAT_EQ(player->maximumHitPoints, c.max);
        // Starting reports exactly once, so a display has a value before there is any damage.
        ASSERT_EQ(health.size(), 1u);
        EXPECT_FLOAT_EQ(health[0], c.first);
        engine::Destroy(&player->gameObject());
        step();
    }
}

TEST_F(Player, DamageLowersHealthReportsItAndOffersAPackWhenLowWithOneInStock) {
    struct Case {
        float hp, damage;
        int packs;
        float left, event;
        int offers;
    } cases[] = {
        {60, 50, 1, 10, 0.05f, 1},         // 10 is above 1 and below half of 200
        {60, 50, 0, 10, 0.05f, 0},         // none in stock
        {150, 20, 1, 130, 0.65f, 0},       // still above half
        {60, 59.5f, 1, 0.5f, 0.0025f, 0},  // not above 1
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.damage);
        // The number of packs comes from the saved store, so it is written before the player
        // exists.
        engine::Store::get().setInt(MyPlayerPrefs::healthPacks, c.packs);
        rig(c.hp);
        step();
        // Drops the report made at start, leaving just what the damage causes.
        health.clear();
        packOffers = 0;
        player->ApplyDamage(c.damage, nullptr, false);
        EXPECT_FLOAT_EQ(player->hitPoints, c.left);
        ASSERT_EQ(health.size(), 1u);
        // The reported value is what is left over the maximum: 10 / 200 = 0.05 and 130 / 200 =
        // 0.65.
        EXPECT_NEAR(health[0], c.event, 1e-5f);
        EXPECT_EQ(packOffers, c.offers);
        engine::Destroy(&player->gameObject());
        step();
    }
}

TEST_F(Player, DeathIsSentOnceAndLaterDamageOrHealingChangesNothing) {
    // The type is made known before the component is added to the player's object, where the
    // message is delivered.
    engine::registerType<DeathListener>("DeathListener");
    rig(30);
    auto* listener = player->gameObject().addComponent<DeathListener>();
    step();
    // 30 - 40 passes zero and sends the death message. Further damage and healing leave both the
    // points and the count of messages as they are.
    player->ApplyDamage(40, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, -10);  // kept below zero by default
    EXPECT_EQ(listener->died, 1);
    player->ApplyDamage(40, nullptr, false);
    player->HealPlayer(50, false);
    EXPECT_FLOAT_EQ(player->hitPoints, -10);
    EXPECT_EQ(listener->died, 1);
    // With this off, a player already below zero is shown at 0 the next time damage arrives, even
    // though it is dead.
    player->showHpUnderZero = false;
    player->ApplyDamage(1, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 0);
    // Dying stops the walk.
    EXPECT_EQ(walker->inputY, 0);
    EXPECT_FALSE(walker->sprintActive);
}

TEST_F(Player, HealingIsCappedAndANegativeHealIsDamage) {
    rig(150);
    step();
    player->HealPlayer(100, false);
    // 150 + 100 stops at the maximum of 200; the later steps go 200 - 30 = 170 and 170 - 30 = 140.
    EXPECT_FLOAT_EQ(player->hitPoints, 200);
    player->HealPlayer(-30, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 170);
    player->HealPlayer(-30, true);  // hunger or thirst: a plain loss, without pain or a death check
    EXPECT_FLOAT_EQ(player->hitPoints, 140);
    player->UpdateHunger(250);
    // Hunger and thirst are held between 0 and 100, so 250 becomes 100 and -10 becomes 0.
    EXPECT_FLOAT_EQ(player->hungerPoints, 100);
    player->UpdateThirst(-10);
    EXPECT_FLOAT_EQ(player->thirstPoints, 0);
}

// A block needs everything at once: zoomed, facing the attacker, a kind of attack the weapon
// blocks, and enough time since the last swing. The first row meets them all and each other row
// breaks one.
TEST_F(Player, ABlockFacingTheAttackerTakesPartOfTheDamageWithoutPain) {
    struct Case {
        const char* what;
        Vec3 attacker;
        bool melee, onlyMelee, zoomed;
        double sinceShot;
        float taken;
        bool block;
    } cases[] = {
        {"melee in front", {0, 0, 3}, true, false, true, 1, 20, true},
        {"from behind", {0, 0, -3}, true, false, true, 1, 40, false},
        {"not zoomed", {0, 0, 3}, true, false, false, 1, 40, false},
        {"a shot at a melee-only block", {0, 0, 3}, false, true, true, 1, 40, false},
        {"just swung", {0, 0, 3}, true, false, true, 0.05, 40, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        rig(100);
        player->painFadeObj = object("Pain", {})->addComponent<engine::Image>();
        // Hidden at first, so finding it active after the hit means that pain was shown.
        player->painFadeObj->gameObject().setActive(false);
        auto* attacker = object("Enemy", c.attacker, "Enemy", 13);
        h.runFor(0.3);
        player->weapon.zoomIsBlock = true;
        // Half of the damage is kept off: 40 * 0.5 leaves 20, so 100 goes to 80. Without a block
        // the full 40 gives 60.
        player->weapon.blockDefenseAmt = 0.5f;
        player->weapon.onlyBlockMelee = c.onlyMelee;
        player->weapon.fireRate = 0.1f;
        // Placed in the past relative to the current time. A swing 0.05 s ago is still inside the
        // 0.1 s fire rate and rules the block out; one a second ago does not.
        player->weapon.shootStartTime = engine::Time::time() - c.sinceShot;
        player->zoomed = c.zoomed;
        player->ApplyDamage(40, &attacker->transform(), c.melee);
        EXPECT_FLOAT_EQ(player->hitPoints, 100 - c.taken);
        EXPECT_EQ(player->painFadeObj->gameObject().activeSelf(), !c.block);
        EXPECT_FALSE(player->blockState);  // a hit on a block that is not cancelled clears it
        engine::Destroy(&player->gameObject());
        engine::Destroy(&player->painFadeObj->gameObject());
        engine::Destroy(attacker);
        step();
    }
}

// The overlay's strength grows with the damage: 2 points may show at most 0.44 * 2 / 5 = 0.176,
// with a little slack for rounding.
TEST_F(Player, ThePainOverlayFadesAwayInThreeQuartersOfASecond) {
    rig(100);
    auto* pain = object("Pain", {})->addComponent<engine::Image>();
    pain->gameObject().setActive(false);
    player->painFadeObj = pain;
    step();
    player->ApplyDamage(2, nullptr, false);
    // A single short frame, so the overlay is caught before it has faded much.
    h.step(1, 1.0 / 60);
    EXPECT_TRUE(pain->gameObject().activeSelf());
    EXPECT_GT(pain->color.a, 0.1f);
    EXPECT_LT(pain->color.a, 0.44f * 2 / 5 + 1e-3f);
    EXPECT_FLOAT_EQ(pain->color.r, 0.221f);
    // Just past the three quarters of a second, when the overlay's object is switched off rather
    // than left transparent.
    h.runFor(0.8);
    EXPECT_FALSE(pain->gameObject().activeSelf());
}

// Mode 0 zooms while the button is held, mode 1 toggles with each press, and mode 2 tells the two
// apart by how long the button was down: 0.2 s counts as a tap, 0.8 s as a hold.
TEST_F(Player, ZoomModesTellATapFromAHold) {
    struct Case {
        int mode;
        double hold;
        bool zoomedWhileHeld, zoomedAfter;
    } cases[] = {
        {2, 0.2, true, true},   // a tap toggles and leaves it on
        {2, 0.8, true, false},  // a hold zooms while held
        {0, 0.2, true, false},  // hold to zoom
        {1, 0.8, true, true},   // toggle
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.hold);
        rig(100);
        sights->zoomMode = c.mode;
        h.runFor(0.2);
        input->zoomHold = true;
        h.runFor(c.hold);
        EXPECT_EQ(player->zoomed, c.zoomedWhileHeld);
        // The sights must follow the player's zoom state, both on and off.
        EXPECT_EQ(sights->zoomed, c.zoomedWhileHeld);
        input->zoomHold = false;
        h.runFor(0.2);
        // Checked after the release, because tap and hold look the same while the button is down.
        EXPECT_EQ(player->zoomed, c.zoomedAfter);
        engine::Destroy(&player->gameObject());
        step();
    }
}

TEST_F(Player, ZoomWaitsForAReloadAndAWeaponThatCannotZoom) {
    rig(100);
    h.runFor(0.2);
    player->weapon.reloading = true;
    input->zoomHold = true;
    h.runFor(0.2);
    EXPECT_FALSE(player->zoomed);
    // Both weapon flags change with no step between them, so the player never sees a weapon free
    // to zoom while the button is still held. Releasing and pressing again then makes a new press
    // for the second half of the test.
    player->weapon.reloading = false;
    player->weapon.canZoom = false;
    input->zoomHold = false;
    h.runFor(0.1);
    input->zoomHold = true;
    h.runFor(0.2);
    EXPECT_FALSE(player->zoomed);
}

// Counts the messages a used object receives.
class UseTarget : public engine::Behaviour {
  public:
    // Separate counters, so a message that is missing or sent twice shows up.
    int pickedUp = 0, activated = 0;
    engine::GameObject* by = nullptr;
    static void describe(engine::Describe<UseTarget>& d);
    void PickUpItem(engine::GameObject* user) {
        ++pickedUp;
        by = user;
    }
    void ActivateObject() { ++activated; }
};
// Both names must be listed, as the player reaches the object through messages and not through its
// type.
void UseTarget::describe(engine::Describe<UseTarget>& d) {
    d.op("PickUpItem", &UseTarget::PickUpItem).op("ActivateObject", &UseTarget::ActivateObject);
}

// Use is decided by how long the button was down: 0.2 s works and 0.5 s does not, so it cannot be
// sent at the moment of the press.
TEST_F(Player, AQuickUseOfAUsableObjectInReachSendsPickUpThenActivate) {
    engine::registerType<UseTarget>("UseTarget");
    struct Case {
        const char* what;
        float distance;
        double hold;
        std::string tag;
        int used;
    } cases[] = {
        {"a tap of 0.2 s", 1.5f, 0.2, "Usable", 1},
        {"held 0.5 s", 1.5f, 0.5, "Usable", 0},
        {"out of reach", 3.0f, 0.2, "Usable", 0},
        {"not usable", 1.5f, 0.2, "Untagged", 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        rig(100);
        // Straight ahead at the height the player looks from. At 1.5 the crate's near face is 1.25
        // away, at 3 it is 2.75.
        auto* thing = object("Crate", {0, 1.65f, c.distance}, c.tag);
        box(thing, {0.5f, 0.5f, 0.5f});
        auto* target = thing->addComponent<UseTarget>();
        h.runFor(0.3);
        input->useHold = true;
        h.runFor(c.hold);
        input->useHold = false;
        h.runFor(0.3);
        EXPECT_EQ(target->pickedUp, c.used);
        EXPECT_EQ(target->activated, c.used);
        if (c.used) {
            // The message carries the user, which must be the player's own object.
            EXPECT_EQ(target->by, &player->gameObject());
        }
        engine::Destroy(&player->gameObject());
        engine::Destroy(thing);
        step();
    }
}

// A pickup with an icon of its own shows that instead of the general pickup reticle. A tap then
// adds its 30 points to the 100, the pickup disappears, and the aiming reticle returns.
TEST_F(Player, LookingAtAPickupShowsItsIconAndUsingItHeals) {
    rig(100);
    player->pickupReticle = "ui/pickup";
    player->aimingReticle = "ui/aim";
    auto* kit = object("Medkit", {0, 1.65f, 1.2f}, "Usable");
    box(kit, {0.4f, 0.4f, 0.4f});
    auto* pickup = kit->addComponent<kits::Pickup>();
    pickup->amount = 30;
    pickup->icon = "ui/medkit";
    h.runFor(0.3);
    EXPECT_EQ(player->reticleShown(), "ui/medkit");
    input->useHold = true;
    h.runFor(0.1);
    input->useHold = false;
    h.runFor(0.1);
    EXPECT_FLOAT_EQ(player->hitPoints, 130);
    // A little more time for the used pickup to be removed and the view to be checked again.
    h.runFor(0.1);
    EXPECT_EQ(h.find("Medkit"), nullptr);
    EXPECT_EQ(player->reticleShown(), "ui/aim");
}

TEST_F(Player, BulletTimeEasesTheTimeScaleDownAndBackAndQuickensTheWalker) {
    rig(100);
    step();
    // Speeding the walker up by 2 happens at once, while the time scale eases down over the
    // following moments.
    player->ActivateBulletTime(1.0f);
    EXPECT_TRUE(player->bulletTimeActive);
    EXPECT_FLOAT_EQ(walker->moveSpeedMult, 2);
    h.runFor(0.5);
    EXPECT_NEAR(engine::Time::timeScale(), 0.35f, 1e-3f);
    // The physics step shrinks with the time scale, 0.02 * 0.35 = 0.007, so there are as many
    // physics steps per frame as before.
    EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.02f * 0.35f, 1e-4f);  // the physics keeps its pace
    player->ActivateBulletTime(50.0f);                                  // already on: the first one runs out
    // If the second call had set a new length of 50, bullet time would still be on here.
    h.runFor(4.0);
    EXPECT_FALSE(player->bulletTimeActive);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(walker->moveSpeedMult, 1);
}

TEST_F(Player, OtherSlowMotionAndThePauseAreLeftAlone) {
    rig(100);
    step();
    // Outside bullet time the player must not ease the scale back to 1, or it would undo another
    // slow motion and end a pause, which is a scale close to zero.
    for (float scale : {0.3f, 0.00001f}) {
        engine::Time::setTimeScale(scale);
        h.runFor(0.5);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale);
    }
    engine::Time::setTimeScale(1);
    // Switched off in bullet time, the physics step goes back to normal.
    player->ActivateBulletTime(5.0f);
    // Long enough for the physics step to be shortened, so that the check after switching off has
    // something to restore.
    h.runFor(0.5);
    player->gameObject().setActive(false);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(Player, ItsLayerPairsHoldWhileItIsAboutAndGoBackAfter) {
    // Set to a known value first, so that going back can be told from leaving the pair ignored.
    engine::Physics::ignoreLayerCollision(8, 10, false);
    rig(100);
    step();
    EXPECT_TRUE(engine::Physics::getIgnoreLayerCollision(11, 12));
    // The pair is asked for in both orders here and below; the order of the layers makes no
    // difference.
    EXPECT_TRUE(engine::Physics::getIgnoreLayerCollision(10, 8));
    player->gameObject().setActive(false);
    EXPECT_FALSE(engine::Physics::getIgnoreLayerCollision(11, 12));
    EXPECT_FALSE(engine::Physics::getIgnoreLayerCollision(8, 10));
}

TEST_F(Player, TheHitMarkerShowsForAFewTenthsAfterAHit) {
    rig(100);
    auto* marker = object("HitMarker", {})->addComponent<engine::Image>();
    player->hitmarker = marker;
    h.runFor(0.2);
    // The marker was active when it was made, so the player itself hides it while there is no
    // recent hit.
    EXPECT_FALSE(marker->gameObject().activeSelf());
    player->UpdateHitTime();
    step();
    EXPECT_TRUE(marker->gameObject().activeSelf());
    EXPECT_TRUE(player->hitMarkerState);
    h.runFor(0.4);
    EXPECT_FALSE(marker->gameObject().activeSelf());
}

// The detector sits on the camera and tells the player which reticle to show, so these tests check
// its own flag and the player's reticle together.
class Crosshair : public fptest::FirstPersonTest {
  protected:
    Crosshair() {
        rig(100);
        player->aimingReticle = "ui/aim";
        player->enemyAimingReticle = "ui/aim_enemy";
        detector = camera->gameObject().addComponent<ChangeCrossHair>();
        detector->fpsPlayer = player;
        h.runFor(0.2);
    }
    // A thin plate two units wide, centred on the line of sight, so the camera looks squarely at
    // it.
    engine::GameObject* slab(float z, int layer) {
        auto* o = object("Slab", {0, 1.65f, z}, "Untagged", layer);
        box(o, {2, 2, 0.2f});
        return o;
    }
    ChangeCrossHair* detector = nullptr;
};

// The near slab stands at 3 and the far one at 8, and a layer of -1 means no slab. Layers 10, 19
// and 26 in front hide the enemy on 13, while layer 3 lets the look go on to it.
TEST_F(Crosshair, TheNearestEnemyOrBlockerDecidesAndOtherLayersAreLookedThrough) {
    struct Case {
        const char* what;
        int nearLayer, farLayer;
        bool enemy;
    } cases[] = {
        {"enemy alone", -1, 13, true},
        {"wall on 10 before the enemy", 10, 13, false},
        {"blocker on 19", 19, 13, false},
        {"blocker on 26", 26, 13, false},
        {"layer 3 before the enemy is looked through", 3, 13, true},
        {"nothing", -1, -1, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::GameObject*> made;
        if (c.nearLayer >= 0) made.push_back(slab(3, c.nearLayer));
        if (c.farLayer >= 0) made.push_back(slab(8, c.farLayer));
        h.runFor(0.1);
        EXPECT_EQ(detector->isEnemyDetected, c.enemy);
        EXPECT_EQ(player->reticleShown(), c.enemy ? "ui/aim_enemy" : "ui/aim");
        // Both slabs go and a step runs, so an enemy from one row cannot be detected in the next.
        for (auto* o : made) engine::Destroy(o);
        step();
    }
}

// Something is still in view after the enemy has gone, but on a layer that decides nothing. The
// result must fall back to no enemy instead of keeping the last answer.
TEST_F(Crosshair, TurningFromAnEnemyToLookedThroughThingsClearsTheEnemyReticle) {
    auto* enemy = slab(8, 13);
    h.runFor(0.1);
    // Fatal on failure, because the check for clearing means nothing unless the enemy had been
    // detected first.
    ASSERT_TRUE(detector->isEnemyDetected);
    engine::Destroy(enemy);
    auto* glass = slab(3, 3);
    h.runFor(0.1);
    EXPECT_FALSE(detector->isEnemyDetected);
    EXPECT_EQ(player->reticleShown(), "ui/aim");
    engine::Destroy(glass);
}

}  // namespace
