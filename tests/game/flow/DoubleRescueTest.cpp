/*
 * Plays level 15 from its cut scene to completion, calling the spots' trigger handlers directly
 * instead of walking the robot into them. The single test goes through pick-up, lift, drop, second
 * pick-up, lift and final spot, and after each stage checks which people and spots are active. The
 * stages depend on each other: a spot must already have been switched on by the stage before, or
 * the arrival fails.
 */
#include "engine/anim/AnimSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/missions/DropPerson.h"
#include "game/missions/FinalSpotHandler.h"
#include "game/missions/PickUpHandler.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

// Level 15 as shipped: two people carried one after the other, the first to the drop-off zone,
// the second, brought in by the drop, to the final spot.
class DoubleRescue : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::addPhysics(h.engine());
        engine::installAnim(h.engine());
    }
    engine::GameObject* record() { return h.find("/levelHandler/Level15"); }
    // Needed because two children of the level share the name PickUpSpot. The countdown runs only
    // on a name match: with nth 1 the first match is passed over and leaves 0, so the second is
    // returned. Too few matches give null.
    engine::GameObject* byId(const char* name, int nth = 0) {
        for (auto& c : record()->children())
            if (c->name() == name && nth-- == 0) return c.get();
        return nullptr;
    }
    bool on(engine::GameObject* o) { return o && o->activeInHierarchy(); }
    // The robot walks into a spot's trigger.
    template <class T>
    void arrive(engine::GameObject* spot) {
        ASSERT_TRUE(on(spot));
        auto* body = hub().myPlayer->getComponentInChildren<engine::Collider>();
        ASSERT_TRUE(body);
        spot->getComponent<T>()->onTriggerEnter(*body);
    }
    void liftThePerson() {
        auto* b = h.component<engine::Button>("/gpUiManager/PickUpButton");
        ASSERT_TRUE(b && b->gameObject().activeInHierarchy());
        b->press(0);
        b->release(0, true);
        play(3);
    }
};

TEST_F(DoubleRescue, TheDropBringsInTheSecondPersonAndTheSecondEndsTheLevel) {
    enter(15);
    // Polls for at most 200 steps of 0.1, which is 20 seconds of play, and stops as soon as the
    // objective opens.
    for (int i = 0; i < 200 && !active("/gpUiManager/objectiveDialogue"); ++i) play(0.1);  // the cut scene
    takeControls();
    auto *first = byId("PickUpSpot"), *second = byId("PickUpSpot", 1), *drop = byId("DropZone"),
         *final = byId("FinalSpot");
    auto *hurt = h.find("/levelHandler/Level15/l15hurt"), *hurt2 = h.find("/levelHandler/Level15/l15hurt2");
    ASSERT_TRUE(first && second && drop && final && hurt && hurt2);
    EXPECT_TRUE(on(hurt));
    EXPECT_FALSE(on(hurt2) || on(second) || on(drop) || on(final));

    arrive<PickUpHandler>(first);
    EXPECT_TRUE(on(drop)) << "the first person goes to the drop-off zone";
    EXPECT_FALSE(on(final));
    EXPECT_EQ(hub().currentLevelType, 2);
    auto* inArms = h.find("/character/CarriedPerson");
    ASSERT_TRUE(inArms);
    EXPECT_FALSE(on(inArms));
    liftThePerson();
    EXPECT_TRUE(on(inArms)) << "the lifted person shows in the robot's arms";

    arrive<DropPerson>(drop);
    play(2.6);  // the wait before the fade, and the fade to black
    EXPECT_FALSE(on(hurt)) << "the drop clears the first rescue";
    EXPECT_FALSE(on(inArms)) << "and empties the robot's arms";
    EXPECT_EQ(hub().currentLevelType, 3);
    EXPECT_FALSE(hub().isPickingUp);
    play(4);  // the director clip's fade, with the second person and spot behind it
    EXPECT_TRUE(on(hurt2));
    EXPECT_TRUE(on(second));
    // Compares addresses, so the hub must point at the second spot's own transform, not merely at
    // an equal position.
    EXPECT_EQ(hub().pickingUpPosition.get(), &second->transform()) << "the pick-up place moved";
    EXPECT_FALSE(on(h.find("/gpUiManager/fadeImage"))) << "the fade is over";
    EXPECT_FALSE(on(final));

    arrive<PickUpHandler>(second);
    EXPECT_TRUE(on(final));
    EXPECT_TRUE(hub().isPickingUp);
    // The button has to be active again here, which shows that the drop left the hub ready for
    // another lift.
    liftThePerson();
    EXPECT_TRUE(on(inArms));
    EXPECT_FALSE(GameConstants::levelComplete);
    arrive<FinalSpotHandler>(final);
    play(1.2);
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_FALSE(GameConstants::levelFailed);
}

}  // namespace
