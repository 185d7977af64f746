/*
 * Exercises the small first-person components separately: weapon slots and grenades, the NPC
 * registry with its agents, pickups and iron sights. The tests build just the objects they need,
 * write the fields that input or other components would write, step the clock and read the state
 * back. Component types are registered in the fixture's constructor, before a test adds one.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/render/Camera.h"
#include "kits/firstperson/FirstPersonTypes.h"
#include "kits/firstperson/IronSights.h"
#include "kits/firstperson/NpcAgent.h"
#include "kits/firstperson/NpcRegistry.h"
#include "kits/firstperson/Pickup.h"
#include "kits/firstperson/PlayerWeapons.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Vec3;

namespace {

class Kit : public physicstest::PhysicsTest {
  protected:
    Kit() { kits::registerFirstPersonTypes(); }
};

TEST_F(Kit, SwitcherDrawsOneWeaponOfThreeAndIgnoresEmptyOrUnknownSlots) {
    auto* root = object("Weapons", {});
    auto* sw = root->addComponent<kits::PlayerWeapons>();
    engine::GameObject* guns[2] = {object("Pistol", {}, "Untagged", 0, root),
                                   object("Rifle", {}, "Untagged", 0, root)};
    // The third entry is an empty reference, so slot 2 is within range yet holds nothing to draw.
    sw->weaponOrder = {guns[0], guns[1], {}};
    step();
    EXPECT_EQ(sw->currentWeapon, 0);
    EXPECT_TRUE(guns[0]->activeSelf());
    EXPECT_FALSE(guns[1]->activeSelf());
    EXPECT_TRUE(sw->armed());

    struct Case {
        int slot;
        // The rows run in order on one switcher, so each result depends on the row before. Slot 1
        // draws the rifle; the empty slot 2 and the out-of-range 7 and -1 leave it drawn; slot 0
        // brings the pistol back.
        int current;
    } cases[] = {{1, 1}, {2, 1}, {7, 1}, {-1, 1}, {0, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.slot);
        sw->selectWeapon(c.slot);
        EXPECT_EQ(sw->currentWeapon, c.current);
        EXPECT_EQ(guns[0]->activeSelf(), c.current == 0);
        EXPECT_EQ(guns[1]->activeSelf(), c.current == 1);
    }
    // No step has run since the last row changed weapons, so the switch is still in progress and
    // the weapon does not count as armed until switchTime has passed.
    EXPECT_TRUE(sw->switching);
    EXPECT_FALSE(sw->armed());
    h.runFor(sw->switchTime + 0.1);
    EXPECT_TRUE(sw->armed());

    // The select flags, as the input reader pulses them.
    sw->select2 = true;
    // The flag has to stay up across a step to be noticed. Flags count from one and slots from
    // zero, so select2 draws index 1.
    step();
    sw->select2 = false;
    EXPECT_EQ(sw->currentWeapon, 1);
}

TEST_F(Kit, GrenadesAreThrownOncePerPressWhileTheStockLasts) {
    auto* sw = object("Weapons", {})->addComponent<kits::PlayerWeapons>();
    sw->grenades = 2;
    step();
    // Three presses meet a stock of two, so the last must leave the count at 0 and not at -1.
    // Waiting out throwTime with the flag down separates one press from the next.
    for (int press = 0; press < 3; ++press) {
        sw->throwGrenade = true;
        h.runFor(0.1);
        sw->throwGrenade = false;
        h.runFor(sw->throwTime + 0.1);
    }
    EXPECT_EQ(sw->grenades, 0);
    sw->addGrenades(100);
    EXPECT_EQ(sw->grenades, sw->maxGrenades);
    sw->addGrenades(-5);
    EXPECT_EQ(sw->grenades, sw->maxGrenades);
}

TEST_F(Kit, NpcsJoinTheRegistryWhileActiveAndFollowersTakeCommands) {
    auto* manager = object(kits::NpcRegistry::kObjectName, {});
    auto* reg = manager->addComponent<kits::NpcRegistry>();
    ASSERT_EQ(kits::NpcRegistry::find(), reg);
    auto agent = [&](const char* name, Vec3 at, int faction) {
        auto* a = object(name, at, "Enemy", 13)->addComponent<kits::NpcAgent>();
        a->faction = faction;
        return a;
    };
    auto* far = agent("Far", {0, 0, 30}, kits::NpcAgent::kHostile);
    auto* nearby = agent("Near", {0, 0, 5}, kits::NpcAgent::kHostile);
    auto* friendOne = agent("Friend", {2, 0, 0}, kits::NpcAgent::kFriendly);
    friendOne->followOnUse = true;
    EXPECT_EQ(reg->count(), 3);
    // Joining again must not add a second entry, or the agent would be counted and returned twice.
    reg->join(*nearby);
    EXPECT_EQ(reg->count(), 3);

    // Results come nearest first: Near at 5 m precedes Far at 30 m although Far was created
    // earlier. The friend at 2 m is closest of all but is filtered out by faction.
    auto hostiles = reg->near({}, 50, kits::NpcAgent::kHostile);
    ASSERT_EQ(hostiles.size(), 2u);
    EXPECT_EQ(hostiles[0], nearby);
    EXPECT_EQ(hostiles[1], far);
    EXPECT_EQ(reg->near({}, 10, kits::NpcAgent::kHostile).size(), 1u);

    // followOnUse only permits following; until the agent has been used, a command reaches nobody
    // and the count is 0.
    EXPECT_EQ(reg->commandFollowersTo({9, 0, 9}), 0);
    nearby->use();  // a hostile does not follow
    friendOne->use();
    EXPECT_FALSE(nearby->following);
    EXPECT_TRUE(friendOne->following);
    EXPECT_EQ(reg->commandFollowersTo({9, 0, 9}), 1);
    EXPECT_TRUE(friendOne->hasCommand);
    EXPECT_EQ(friendOne->commandedTo, (Vec3{9, 0, 9}));

    // Deactivation takes an agent out at once, while Destroy needs the step below before the count
    // drops from 2 to 1.
    far->gameObject().setActive(false);
    EXPECT_EQ(reg->count(), 2);
    engine::Destroy(&nearby->gameObject());
    step();
    EXPECT_EQ(reg->count(), 1);
    // The registry going away lets its members go without dangling.
    manager->setActive(false);
    EXPECT_EQ(reg->count(), 0);
    // Here an agent is switched off after the registry has already let it go, so leaving has to
    // cope with having no registry.
    friendOne->gameObject().setActive(false);
}

TEST_F(Kit, BehindMeansBeyondTheCosineFromTheFacing) {
    auto* a = object("Npc", {}, "Enemy", 13)->addComponent<kits::NpcAgent>();  // facing +z
    // The facing is +z, so a player exactly to the side has cosine 0 and is not behind, while (-1,
    // 0, -3) has about -0.95 and is. A player at the agent's own position has no direction and
    // must give false.
    struct Case {
        Vec3 player;
        bool behind;
    } cases[] = {
        {{0, 0, -3}, true}, {{0, 0, 3}, false}, {{3, 0, 0}, false}, {{-1, 0, -3}, true}, {{0, 0, 0}, false}};
    for (auto c : cases) EXPECT_EQ(a->playerIsBehind(c.player), c.behind) << c.player.x << "," << c.player.z;
}

TEST_F(Kit, APickupIsTakenOnceAndAnnouncesWhoTookIt) {
    auto* item = object("Medkit", {}, "Usable");
    auto* p = item->addComponent<kits::Pickup>();
    auto* player = object("Player", {});
    int heard = 0;
    engine::GameObject* by = nullptr;
    // The event is shared by all pickups and the handler captures locals by reference, so it has
    // to be unsubscribed before this test returns.
    auto id = kits::Pickup::PickedUp.subscribe([&](kits::Pickup* what, engine::GameObject* who) {
        ++heard;
        by = who;
        EXPECT_EQ(what, p);
    });
    EXPECT_TRUE(item->sendMessageUpwards("PickUpItem", player));
    // Neither the repeated message nor the direct call with a null taker may announce again;
    // otherwise heard would pass 1 or by would be overwritten.
    item->sendMessageUpwards("PickUpItem", player);
    p->PickUpItem(nullptr);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(by, player);
    step();
    EXPECT_EQ(h.find("Medkit"), nullptr);
    kits::Pickup::PickedUp.unsubscribe(id);
}

TEST_F(Kit, SightsEaseTheFieldOfViewAndDropWhileReloading) {
    auto* cam = object("Cam", {});
    auto* c = cam->addComponent<engine::Camera>();
    auto* s = cam->addComponent<kits::IronSights>();
    step();
    EXPECT_FLOAT_EQ(c->fieldOfView, s->defaultFov);
    s->zoomed = true;
    // After 0.05 s the view must lie strictly between the two angles, which rules out a jump; one
    // more second has to bring it to the target within float rounding.
    h.runFor(0.05);
    EXPECT_LT(c->fieldOfView, s->defaultFov);
    EXPECT_GT(c->fieldOfView, s->zoomFov);
    h.runFor(1.0);
    EXPECT_FLOAT_EQ(c->fieldOfView, s->zoomFov);
    // zoomed is still set, so this shows that reloading overrides it.
    s->reloading = true;
    h.runFor(1.0);
    EXPECT_FLOAT_EQ(c->fieldOfView, s->defaultFov);
}

}  // namespace
