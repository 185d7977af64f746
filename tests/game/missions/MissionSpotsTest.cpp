/*
 * Checks the mission objects that answer a body or a button: the final, pick-up and engine-switch
 * spots, the cutscene skip, the checkpoint chain, the arrow and the dialog reveal. Bodies enter by
 * direct onTriggerEnter calls with a tagged collider, so the tests choose the exact order of
 * entries. Results are read from event counters, active flags and the engine's time scale, and
 * delayed ones after running the harness for a set time.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/missions/Checkpoint.h"
#include "game/missions/CheckpointController.h"
#include "game/missions/CutSceneSkipHandler.h"
#include "game/missions/DialogueAnimHandler.h"
#include "game/missions/FinalSpotHandler.h"
#include "game/missions/LookAtTargetController.h"
#include "game/missions/PickUpHandler.h"
#include "game/missions/SwitchEnginesHandler.h"
#include "game/state/GameConstants.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

using engine::GameObject;

namespace {

class Spots : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        // The time scale is global and a vehicle on the final spot lowers it to 0.3, so each test
        // starts again from 1.
        engine::Time::setTimeScale(1);
    }
    // Each call makes a new object, so two bodies with the same tag are two different colliders. A
    // spot that answers once must remember that itself and cannot rely on having seen the collider
    // before.
    engine::Collider& body(const char* tag) {
        auto* o = GameObject::create(std::string("body ") + tag);
        o->setTag(tag);
        return *o->addComponent<engine::BoxCollider>();
    }
    // A spot with its ring (child 0) and its marker (child 1).
    template <class T>
    T* spot() {
        auto* o = GameObject::create("spot");
        // The children are made in this order, and before the component is added, because their
        // index is what tells the ring from the marker.
        for (const char* n : {"Ring", "Marker"}) GameObject::create(n, &o->transform());
        return o->addComponent<T>();
    }
    testing_support::Harness h;
};

TEST_F(Spots, EachSpotAnswersOnlyTheRobotAndOnlyOnce) {
    int final = 0, heli = 0, picked = 0, switched = 0;
    engine::Subscriptions s;
    s.add(FinalSpotHandler::LevelCompleteHandler, [&] { ++final; });
    s.add(FinalSpotHandler::cameraChangeEvent, [&] { ++heli; });
    s.add(PickUpHandler::OnPickingPosition, [&] { ++picked; });
    s.add(SwitchEnginesHandler::OnSwitchEngines, [&] { ++switched; });
    auto* fin = spot<FinalSpotHandler>();
    auto* pick = spot<PickUpHandler>();
    auto* sw = spot<SwitchEnginesHandler>();
    auto* lit = GameObject::create("final spot");
    lit->setActive(false);
    pick->finalSpot = lit;
    sw->finalSpot = lit;
    // The order matters: the wrong tags come first and must not use up the single answer, the
    // first "Player" takes it, and the second "Player" and the "helibike" then find it taken.
    for (const char* tag : {"Enemy", "Untagged", "Player", "Player", "helibike"}) {
        fin->onTriggerEnter(body(tag));
        pick->onTriggerEnter(body(tag));
        sw->onTriggerEnter(body(tag));
    }
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(lit->activeSelf());
    EXPECT_EQ(final, 0) << "the final spot waits a second";
    h.runFor(1.1);
    EXPECT_EQ(final, 1);
    EXPECT_EQ(heli, 0) << "the robot and the vehicle share one latch";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(Spots, AVehicleOnTheFinalSpotSlowsTheGameAndCompletes) {
    int final = 0;
    engine::Subscriptions s;
    s.add(FinalSpotHandler::LevelCompleteHandler, [&] { ++final; });
    auto* fin = spot<FinalSpotHandler>();
    fin->onTriggerEnter(body("helibike"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    // The spot waits one game second. At a scale of 0.3 that is 1 / 0.3, about 3.33 real seconds,
    // and 0.1 s is added as margin.
    h.runFor(1.0 / 0.3 + 0.1);
    EXPECT_EQ(final, 1);
    engine::Time::setTimeScale(1);
}

TEST_F(Spots, SkippingBringsTheRealCriminalsOfTheLevel) {
    // Each pair is a level and the index in realcriminal that it brings in. With -1 the comparison
    // i == entry never holds, so levels 1 and 12 must leave all five inactive while the dummy and
    // the camera still go.
    const std::pair<int, int> cases[] = {{2, 0}, {4, 1}, {5, 2}, {9, 3}, {10, 4}, {1, -1}, {12, -1}};
    for (auto [level, entry] : cases) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameConstants::currentLevel = level;
        auto* skip = GameObject::create("skip")->addComponent<CutSceneSkipHandler>();
        auto* dummy = GameObject::create("dummy");
        auto* cam = GameObject::create("cam");
        skip->dummyCriminals = {dummy};
        skip->cutsceneCam = {cam};
        for (int i = 0; i < 5; ++i) {
            auto* r = GameObject::create("real" + std::to_string(i));
            r->setActive(false);
            skip->realcriminal.push_back(r);
        }
        int asked = 0;
        // The subscription lives for one row, so asked counts only this row's press.
        engine::Subscriptions s;
        s.add(CutSceneSkipHandler::ShowLevelObjectiveSkipButtonPressed, [&] { ++asked; });
        skip->SkippButtonPressed();
        EXPECT_FALSE(dummy->activeSelf());
        EXPECT_FALSE(cam->activeSelf());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(skip->realcriminal[i]->activeSelf(), i == entry) << i;
        EXPECT_EQ(asked, 1);
    }
}

TEST_F(Spots, TheCheckpointChainMovesForwardAndEndsWithoutArrow) {
    auto* arrowObj = GameObject::create("arrow");
    auto* arrow = arrowObj->addComponent<LookAtTargetController>();
    auto* ctrlObj = GameObject::create("chain");
    // The chain is switched on only after its list and arrow are set, since activation is what
    // shows the first checkpoint and aims the arrow at it.
    ctrlObj->setActive(false);
    auto* ctrl = ctrlObj->addComponent<CheckpointController>();
    std::vector<Checkpoint*> points;
    for (int i = 0; i < 3; ++i) {
        auto* p = GameObject::create("cp" + std::to_string(i));
        p->transform().setPosition({10.0f * (i + 1), 0, 0});
        points.push_back(p->addComponent<Checkpoint>());
        ctrl->CheckpointsList.push_back(points.back());
    }
    ctrl->Arrow = arrow;
    ctrlObj->setActive(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("checkpoint " + std::to_string(i));
        for (int j = 0; j < 3; ++j) EXPECT_EQ(points[j]->gameObject().activeSelf(), j == i);
        EXPECT_EQ(arrow->Target.get(), &points[i]->transform());
        // An untagged body is enough to pass a checkpoint, unlike the spots above, which wait for
        // particular tags.
        points[i]->onTriggerEnter(body("Untagged"));
        points[i]->onTriggerEnter(body("Untagged"));  // a second body on a passed point changes nothing
        if (i < 2) {
            EXPECT_EQ(ctrl->CheckpointId, i + 1);
        }
    }
    for (auto* p : points) EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_FALSE(arrowObj->activeSelf());
    // The id ends one past the last index, so 3 means that the whole chain is done.
    EXPECT_EQ(ctrl->CheckpointId, 3);
}

TEST_F(Spots, TheArrowFacesItsTarget) {
    for (bool smooth : {false, true}) {
        auto* o = GameObject::create("arrow");
        auto* a = o->addComponent<LookAtTargetController>();
        auto* t = GameObject::create("target");
        t->transform().setPosition({10, 0, 0});
        a->Target = &t->transform();
        a->smooth = smooth;
        a->damping = 8;
        // The target lies along +x, so a finished turn has a forward of (1, 0, 0). Without
        // smoothing 0.05 s is enough; the damped turn gets 2 s to come within the tolerance.
        h.runFor(smooth ? 2.0 : 0.05);
        engine::Vec3 f = o->transform().forward();
        EXPECT_NEAR(f.x, 1, 0.02) << (smooth ? "smooth" : "at once");
        EXPECT_NEAR(f.z, 0, 0.05);
    }
}

TEST_F(Spots, TheDialogRevealFillsAtItsRateThenPlays) {
    auto* o = GameObject::create("dialog");
    o->setActive(false);
    auto* light = GameObject::create("light", &o->transform())->addComponent<engine::Image>();
    light->fillAmount = 0;
    auto* d = o->addComponent<DialogueAnimHandler>();
    d->lightCutter = light;
    // This fillAmount is a rate per second, while the image's is a fraction from 0 to 1. At 2 per
    // second, 0.4 s gives 0.8; after 0.55 s the sum would be 1.1, so the image stops at 1 and the
    // animation is marked as shown.
    d->fillAmount = 2;
    o->setActive(true);
    h.runFor(0.4);
    EXPECT_FALSE(d->animShown);
    EXPECT_NEAR(light->fillAmount, 0.8f, 0.05f);
    h.runFor(0.15);
    EXPECT_TRUE(d->animShown);
    EXPECT_FLOAT_EQ(light->fillAmount, 1);
}

}  // namespace
