/*
 * Checks the tutorial from its walk points to the flight lesson and the landing that completes the
 * level. The fixture builds a TutorialHandler with plain objects in its fields and counts two of
 * its events. The tests then call the handler's methods directly, let time pass through the
 * harness and read progress from the text field, where the number after "text" is the index of the
 * line shown. The lines do not appear in index order: the flight lesson goes 0, 4, 3, 5, 6.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/frontend/TutorialHandler.h"
#include "game/frontend/TutorialWalkPoint.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

class Tutorial : public ::testing::Test {
  protected:
    void SetUp() override {
        registerMainSceneTypes();
        engine::Store::closeGlobal();
        auto* root = engine::GameObject::create("Tutorial");
        // The root stays inactive until the fields are filled and the events subscribed, so the
        // handler is switched on with everything in place.
        root->setActive(false);
        lesson = root->addComponent<TutorialHandler>();
        // Seven lines cover indexes 0 to 6; the landing prompt uses the last one.
        for (int i = 0; i < 7; ++i) lesson->tutorialTexts.push_back("text" + std::to_string(i));
        auto* label = engine::GameObject::create("Text", &root->transform());
        text = label->addComponent<engine::Text>();
        lesson->tutorialTextField = text;
        auto made = [&](const char* name) {
            auto* o = engine::GameObject::create(name, &root->transform());
            o->setActive(false);
            return o;
        };
        lesson->FlyButton = fly = made("FlyButton");
        lesson->tutorialHeading = made("Heading");
        lesson->pointerToFly = made("Pointer");
        lesson->mapData = made("Map");
        lesson->secondPosition = made("Target");
        lesson->touchDetails = {made("Hint")};
        subs.add(TutorialHandler::LevelCompleteHandler, [this] { ++completions; });
        subs.add(TutorialHandler::DisableJoyStick, [this] { ++joystickTakenAway; });
        root->setActive(true);
    }
    void TearDown() override { engine::Store::closeGlobal(); }

    testing_support::Harness h;
    TutorialHandler* lesson = nullptr;
    engine::Text* text = nullptr;
    engine::GameObject* fly = nullptr;
    engine::Subscriptions subs;
    int completions = 0, joystickTakenAway = 0;
};

TEST_F(Tutorial, AWalkPointAnswersThePlayerOnceAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::string> tags;  // colliders entering, in order
        bool checkpoint;
        bool nextShown, walkEnded;
    };
    // The checkpoint flag picks one of two outcomes: show the next point, or end the walk by
    // taking the joystick away. No row expects both.
    const Case cases[] = {
        {"the player at a checkpoint", {"Player"}, true, true, false},
        {"the player at the last point", {"Player"}, false, false, true},
        {"another tag", {"Enemy", "attack", "Untagged"}, false, false, false},
        {"the player twice", {"Player", "Player"}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lesson and its counter are shared by all rows, so the count restarts for each.
        joystickTakenAway = 0;
        auto* pointObj = engine::GameObject::create("WalkPoint");
        auto* next = engine::GameObject::create("Next");
        next->setActive(false);
        auto* point = pointObj->addComponent<TutorialWalkPoint>();
        point->tutorialHandler = lesson;
        point->ischeckpoints = c.checkpoint;
        point->nextPoint = next;
        for (const auto& tag : c.tags) {
            auto* body = engine::GameObject::create("Body");
            body->setTag(tag);
            // The entry is a direct call, so the second "Player" arrives even though the first has
            // already hidden the point, and it must change nothing.
            point->onTriggerEnter(*body->addComponent<engine::BoxCollider>());
        }
        EXPECT_EQ(next->activeSelf(), c.nextShown);
        EXPECT_EQ(joystickTakenAway, c.walkEnded ? 1 : 0);
        EXPECT_EQ(pointObj->activeSelf(), !(c.nextShown || c.walkEnded)) << "a used point hides";
    }
}

TEST_F(Tutorial, TheFlyButtonStartsOneFlightHintAndTheLandingEndsTheLessonOnce) {
    h.runFor(4, 0.05);  // the opening fade
    EXPECT_EQ(text->text, "text0");
    lesson->FlyButtonClicked();
    lesson->FlyButtonClicked();  // pressed twice during the flight hint
    EXPECT_EQ(text->text, "text4");
    EXPECT_TRUE(lesson->flying());
    h.runFor(6.2, 0.05);
    EXPECT_EQ(text->text, "text3");
    EXPECT_TRUE(lesson->pointerToFly->activeSelf());
    h.runFor(10, 0.05);
    EXPECT_EQ(text->text, "text5") << "one flight hint, ending at the beacon";
    EXPECT_TRUE(lesson->secondPosition->activeSelf());
    EXPECT_EQ(joystickTakenAway, 1);
    lesson->FlyButtonClicked();
    EXPECT_EQ(text->text, "text5") << "the fly button does nothing during the flight";
    EXPECT_TRUE(lesson->touchDetails[0]->activeSelf()) << "the flight hint's look hint";
    lesson->FinalPointReached();
    EXPECT_EQ(text->text, "text6");
    EXPECT_FALSE(lesson->touchDetails[0]->activeSelf()) << "no hint left over the landing";
    EXPECT_TRUE(fly->activeSelf());
    lesson->FlyButtonClicked();  // landing
    lesson->FlyButtonClicked();
    // Counted from the first landing press: nothing at 3.9 s, complete at 4.1 s, still active at
    // 4.8 s and gone at 5.2 s.
    h.runFor(3.9, 0.05);
    EXPECT_EQ(completions, 0);
    h.runFor(0.2, 0.05);
    EXPECT_EQ(completions, 1) << "4 s after the landing press";
    h.runFor(0.7, 0.05);
    EXPECT_TRUE(lesson->gameObject().activeSelf());
    h.runFor(0.4, 0.05);
    EXPECT_FALSE(lesson->gameObject().activeSelf()) << "gone 1 s later";
    // The long wait gives the second landing press time to show up as another completion, which
    // must not happen.
    h.runFor(6, 0.05);
    EXPECT_EQ(completions, 1);
}

}  // namespace
