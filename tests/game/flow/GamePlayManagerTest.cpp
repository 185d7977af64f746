/*
 * Enters real levels and drives the gameplay hub from outside: kills, final-spot entries, health
 * and timer changes are made by direct calls. The results are read from dialogs, the time scale,
 * global flags, stored coins and recorded analytics events. Waits are chosen to fall just before
 * or just after a known delay, so a changed delay in the game means changing them too. Tests that
 * loop over cases enter the level anew and clear the counts they compare, because flags, coins and
 * events outlast a level.
 */
#include "engine/anim/AnimSystem.h"
#include "engine/anim/Animation.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyAI.h"
#include "game/missions/FinalSpotHandler.h"
#include "game/state/LookSettings.h"
#include "game/ui/GpUiManager.h"
#include "game/weapons/WeaponBehavior.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/hero/HeroCamera.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

class Hub : public LevelFixture {
  protected:
    // A story level with the controls in the player's hands.
    void inPlay(int level) {
        // The order matters: the level's content wakes about 5.1 seconds after the start, so the
        // controls are taken only once it is there.
        enter(level);
        play(5.3);
        takeControls();
    }
    // The robot walks into a final spot: the same one again, or a fresh one.
    void enterFinalSpot(bool fresh = false) {
        // Reusing the spot lets a test enter the same one twice; a fresh one is a new object that
        // nobody has entered yet.
        if (fresh || !spot) {
            auto* o = engine::GameObject::create("TestFinalSpot");
            o->addComponent<engine::BoxCollider>();
            spot = o->addComponent<FinalSpotHandler>();
        }
        // The handler is called with the robot's own collider, so neither the robot's position nor
        // a physics step plays a part.
        spot->onTriggerEnter(*h.find("/character")->getComponent<engine::CapsuleCollider>());
    }
    engine::Ref<FinalSpotHandler> spot;
    std::string counter() {
        return h.component<engine::Text>("/gpUiManager/CriminalCounter/CriminalCount")->text;
    }
    int events(const char* what) {
        // The event name carries the level number twice: for level 2 a completion is counted as
        // Progression_Normal:Level_(2):Level_(2)_Completed.
        int n = GameConstants::currentLevel;
        return AnalyticsRecord::count("Progression_Normal:Level_(" + std::to_string(n) + "):Level_(" +
                                      std::to_string(n) + ")_" + what);
    }
};

TEST_F(Hub, TheKillThatReachesTheCountCompletesInSlowMotion) {
    inPlay(2);  // five criminals
    for (int k = 1; k <= 4; ++k) hub().EnemyKilled();
    EXPECT_EQ(counter(), "4/5");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    hub().EnemyKilled();
    EXPECT_EQ(counter(), "5/5");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    play(1.25);
    EXPECT_FALSE(active("/gpUiManager/levelCompleteDialogue")) << "1.3 s of game time, not of real time";
    // Together with the wait before it this makes 1.35 seconds of play, so the dialog must appear
    // between 1.25 and 1.35.
    play(0.1);
    EXPECT_TRUE(active("/gpUiManager/levelCompleteDialogue"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    hub().EnemyKilled();  // a straggler past the count
    play(1.5);
    // One event and a single reward of 50 coins show that the sixth kill did not complete the
    // level a second time.
    EXPECT_EQ(events("Completed"), 1);
    EXPECT_EQ(engine::Store::get().getInt("coins", 0), 50);
}

TEST_F(Hub, KillsBeforeTheCountIsKnownNeverComplete) {
    enter(2);
    play(0.5);  // the count arrives at 1 s
    // The kills are counted although the total is not known yet. When the total of 5 arrives, the
    // count already stands at 6, and its arrival must not complete the level either.
    for (int k = 0; k < 6; ++k) hub().EnemyKilled();
    play(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_EQ(hub().totalEnemiesToKill, 5);
    EXPECT_EQ(counter(), "6/5") << "a count that passes the total completes nothing";
}

TEST_F(Hub, ExtraLevelWavesResetTheCountAndNeverComplete) {
    inPlay(13);
    hub().SetEnemiesToKill(3);
    // Each wiped-out wave resets the count, and the level's battle script brings the next wave
    // of 2 to 4 and announces its size.
    for (int wave = 0; wave < 3; ++wave) {
        // Read before the kills, because the last one brings in the next wave and changes the
        // total. With a size of 3 the count must go 1, 2 and back to 0.
        const int size = hub().totalEnemiesToKill;
        ASSERT_GT(size, 0) << "wave " << wave;
        for (int k = 1; k <= size; ++k) {
            hub().EnemyKilled();
            EXPECT_EQ(hub().enemiesKilledSoFar, k == size ? 0 : k);
        }
        EXPECT_GE(hub().totalEnemiesToKill, 2);
        EXPECT_LE(hub().totalEnemiesToKill, 4);
    }
    play(2);
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// Live enemies of either kind standing within `radius` of the centre of the spawn points `group`.
int enemiesAround(testing_support::Harness& h, const std::string& group, float radius = 30) {
    auto* spawns = h.find(group);
    // Minus one marks a missing or empty group. No real count is negative, so the comparison in
    // the test fails instead of mistaking it for a place without enemies.
    if (!spawns) return -1;
    engine::Vec3 centre{};
    int points = 0;
    for (auto& c : spawns->children()) centre = centre + c->transform().position(), ++points;
    if (points == 0) return -1;
    // The sum of the positions divided by their number gives the centre; the early return above
    // keeps the divisor from being zero.
    centre = centre * (1.0f / static_cast<float>(points));
    int n = 0;
    for (auto& root : h.engine().scene().roots()) {
        // The two kinds of enemy record death differently, one as a state and the other as a flag.
        // Each comparison yields 0 or 1 and is added to the count directly.
        for (auto* e : root->getComponentsInChildren<EnemyAI>())
            n += e->currentState != EnemyAI::State::death &&
                 engine::distance(e->transform().position(), centre) < radius;
        for (auto* d : root->getComponentsInChildren<kits::CharacterDamage>())
            n += !d->dead() && engine::distance(d->transform().position(), centre) < radius;
    }
    return n;
}

TEST_F(Hub, EachWaveLevelFightsItsWavesAtItsOwnPlace) {
    // The first wave comes with the objective; a wiped-out wave brings the next from the battle
    // script of the level in play, at that level's spawn points (not at another level's).
    engine::installAnim(h.engine());  // level 13's opening runs on its clip's events
    for (int level : {11, 12, 13, 14, 16, 17}) {
        SCOPED_TRACE("level " + std::to_string(level));
        enter(level);
        // Gives the opening scene up to 30 seconds of play and leaves the loop as soon as the
        // objective shows.
        for (int i = 0; i < 300 && !active("/gpUiManager/objectiveDialogue"); ++i) play(0.1);
        ASSERT_TRUE(active("/gpUiManager/objectiveDialogue")) << "the opening scene never ended";
        const std::string spawns = "l" + std::to_string(level) + "spawns";
        const int first = hub().totalEnemiesToKill;
        EXPECT_GE(first, 2);
        EXPECT_LE(first, 4);
        play(0.1);
        EXPECT_EQ(enemiesAround(h, spawns), first);
        // Only the hub is told of these deaths; the enemies themselves stay alive and standing.
        // That is why the check below expects both waves together: after a first wave of 3 and a
        // second of 2 it must find 5.
        for (int k = 0; k < first; ++k) hub().EnemyKilled();
        play(0.1);
        const int second = hub().totalEnemiesToKill;
        EXPECT_GE(second, 2);
        EXPECT_EQ(enemiesAround(h, spawns), first + second) << "the next wave came somewhere else";
        EXPECT_FALSE(GameConstants::levelComplete);
    }
}

TEST_F(Hub, TheStreetFightOpeningRunsOnItsClipEvents) {
    // Level 13's opening is driven by its director clip's events: the car stops (StopCar1), the
    // rival gang shows at the black of the fade, the blow (GotoHit) and, 5 s after it, the
    // objective. Times in game seconds from the level's start (its content wakes at 5.1 s).
    engine::installAnim(h.engine());
    enter(13);
    // Looked up again at each use, so no pointer is kept while the scene plays on.
    auto wheel = [&] {
        return h.component<engine::Animation>("/levelHandler/Level13/l13car/Model/Wheel.FL");
    };
    struct Row {
        double at;
        bool wheelsTurn, rivals, standing, real, objective;
    };
    // The rows bracket the clip's events. With the content awake at 5.1, StopCar1 falls at 7.6,
    // between the first two rows. The fade brings the rivals at 9.6, before the third. GotoHit
    // comes at 11.1 and the objective 5 seconds later at 16.1, between the last two.
    const Row rows[] = {
        {7.4, true, false, true, false, false},   // the car pulls up
        {7.8, false, false, true, false, false},  // StopCar1 at 2.5 s: the wheels stop
        {10.4, false, true, true, false, false},  // the fade 2 s later brings the rivals
        {15.9, false, true, true, false, false},  // GotoHit at 6 s, the fight runs
        {16.3, false, false, false, true, true},  // 5 s after the blow: play
    };
    for (const auto& r : rows) {
        // The table holds absolute game times, so only the difference from the current time is
        // played and the waits do not add up their errors.
        play(r.at - engine::Time::time());
        SCOPED_TRACE("at " + std::to_string(r.at));
        ASSERT_TRUE(wheel());
        EXPECT_EQ(wheel()->isPlaying("Spin"), r.wheelsTurn);
        EXPECT_EQ(active("/levelHandler/Level13/l13standing/l13dummies"), r.rivals);
        EXPECT_EQ(active("/levelHandler/Level13/l13standing"), r.standing);
        EXPECT_EQ(active("/levelHandler/Level13/l13real"), r.real);
        EXPECT_EQ(active("/gpUiManager/objectiveDialogue"), r.objective);
    }
}

// The level ends once, whichever ending comes first.
struct Race {
    const char* name;
    const char* first;  // "kills", "spot", "death", "timer"
    const char* second;
    // True when the level must end as completed, false when it must end as failed; no case may end
    // as both or neither.
    bool completed;
};

TEST_F(Hub, ALevelEndsExactlyOnce) {
    // The kills-now entry makes the same five kills as kills but does not wait afterwards, so the
    // second ending arrives before the completion has taken effect.
    const Race cases[] = {
        {"timer after completion", "spot", "timer", true},
        {"two final-spot entries", "spot", "spot", true},
        {"death after completion", "kills", "death", true},
        {"timer during the slow motion", "kills-now", "timer", false},
        {"death after the timer", "timer", "death", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsRecord::events.clear();
        engine::Store::get().setInt("coins", 0);
        // Makes the first entry of this case create its own spot, not use the one left from an
        // earlier case.
        spot.reset();
        inPlay(2);
        auto end = [&](const std::string& how, bool settle) {
            if (how == "spot") enterFinalSpot();
            if (how == "kills" || how == "kills-now")
                for (int k = 0; k < 5; ++k) hub().EnemyKilled();
            if (how == "death") hud().UpdateHealthBar(0);
            if (how == "timer") {
                // Leaves almost nothing on the timer and unpauses the game, so the time runs out
                // during the play that follows.
                hud().timerFiller->fillAmount = 0.0001f;
                hud().SetGamePaused(false);
            }
            // Death needs the longer wait because its fail dialog comes about 2 seconds later,
            // while a completion takes about 1.3.
            if (settle) play(how == "death" ? 2.2 : 1.5);
        };
        // For kills-now the timer runs out while the slow motion is still on, and the level then
        // counts as failed. Reaching the kill count does not settle the result by itself; the
        // completion that follows it does.
        end(c.first, std::string(c.first) != "kills-now");
        end(c.second, true);
        play(2.5);
        EXPECT_EQ(GameConstants::levelComplete, c.completed);
        EXPECT_EQ(GameConstants::levelFailed, !c.completed);
        EXPECT_EQ(active("/gpUiManager/levelCompleteDialogue"), c.completed);
        EXPECT_EQ(active("/gpUiManager/levelFailDialogue"), !c.completed);
        EXPECT_EQ(events("Completed"), c.completed ? 1 : 0);
        EXPECT_EQ(events("Failed"), c.completed ? 0 : 1);
        EXPECT_EQ(engine::Store::get().getInt("coins", 0), c.completed ? 50 : 0);
    }
}

TEST_F(Hub, TheObjectiveIsShownOnceAndTheSkipButtonGoesAtTheFirstRequest) {
    int texts = 0;
    engine::Subscriptions s;
    s.add(LevelHandler::SetLevelObjectiveText, [&](std::string) { ++texts; });
    enter(3);
    play(5.3);
    // Switched on by hand, so the check does not depend on whether the level was started before.
    h.find("/gpUiManager/SkipButton")->setActive(true);
    hub().ShowLevelObjective();
    EXPECT_FALSE(active("/gpUiManager/SkipButton"));
    EXPECT_TRUE(active("/gpUiManager/objectiveDialogue"));
    EXPECT_EQ(h.component<engine::Text>("/gpUiManager/objectiveDialogue/Panel/ObjectiveText")->text,
              h.component<LevelHandler>("/levelHandler")->objectiveText);
    h.find("/gpUiManager/objectiveDialogue")->setActive(false);
    // The dialog was closed just before, so if either of these two requests opened it again, it
    // would be seen. The text count confirms that nothing was sent twice.
    hub().ShowLevelObjective();
    hub().ShowAfterCall();
    EXPECT_FALSE(active("/gpUiManager/objectiveDialogue"));
    EXPECT_EQ(texts, 1);
}

TEST_F(Hub, TheRobotsDeathShowsTheDeathSceneThenTheFailDialog) {
    for (bool fps : {false, true}) {
        SCOPED_TRACE(fps ? "first person" : "robot");
        inPlay(4);
        auto* robot = h.find("/character");
        auto* scene = h.find("/RobotDeathScene");
        // Two clearly different places show whether the death scene was moved: it must end at the
        // robot's (3, 0, 7), or stay at (9, 9, 9) in first person.
        scene->transform().setPosition({9, 9, 9});
        robot->transform().setPosition({3, 0, 7});
        GameConstants::isFps = fps;
        // Slightly above zero on purpose: a remainder this small already counts as death.
        hud().UpdateHealthBar(0.005f);
        EXPECT_EQ(GameConstants::reasonOfFailure, 1);
        EXPECT_TRUE(scene->activeSelf());
        EXPECT_EQ(robot->activeSelf(), fps) << "the robot is switched off only when it is the player";
        EXPECT_LT(engine::distance(scene->transform().position(),
                                   fps ? engine::Vec3{9, 9, 9} : engine::Vec3{3, 0, 7}),
                  0.01f);
        play(1.9);
        EXPECT_FALSE(active("/gpUiManager/levelFailDialogue"));
        play(0.2);
        EXPECT_TRUE(active("/gpUiManager/levelFailDialogue"));
        play(2.1);
        EXPECT_TRUE(active("/gpUiManager/levelFailDialogue/Panel/DestroyedStamp"));
        EXPECT_FALSE(active("/gpUiManager/levelFailDialogue/Panel/TimeUpStamp"));
        // The flag is global and would otherwise stay set after the last pass.
        GameConstants::isFps = false;
    }
}

TEST_F(Hub, TheLowHealthWarningIsLatched) {
    inPlay(2);
    // The warning comes on at 0.3 and must still be on at 0.2; only the recovery to 0.8 switches
    // it off, together with its glow.
    hud().UpdateHealthBar(0.3f);
    EXPECT_TRUE(GameConstants::isShowingWarning);
    EXPECT_TRUE(active("/gpUiManager/GlowImage"));
    hud().UpdateHealthBar(0.2f);  // repeats while low are ignored
    EXPECT_TRUE(GameConstants::isShowingWarning);
    hud().UpdateHealthBar(0.8f);
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_FALSE(active("/gpUiManager/GlowImage"));
}

TEST_F(Hub, RestartShowsTheLoadingOverlayAndReloadsTheSameLevelQuickly) {
    inPlay(7);
    hub().OnRestartPressed();
    EXPECT_TRUE(LevelHandler::retryClicked);
    EXPECT_TRUE(active("/gpUiManager/dummyLoading"));
    GameConstants::PlayLevel = true;  // the button's own work
    h.step();                         // the reload happens at the end of the frame
    EXPECT_FALSE(active("/gpUiManager/dummyLoading"));
    // A normal start needs over 5 seconds before the content is up. After a retry this short wait
    // must be enough for the robot to stand at the start point. Both objects are looked up after
    // the reload, which replaces the scene.
    play(0.35);
    auto* robot = h.find("/character");
    auto* start = h.find("/levelHandler/Level7/StartPoint");
    EXPECT_LT(engine::distance(robot->transform().position(), start->transform().position()), 0.01f);
}

TEST_F(Hub, SubscriptionsLastWhileTheHubIsActive) {
    inPlay(2);
    h.find("/gpManager")->setActive(false);
    int before = hub().enemiesKilledSoFar;
    for (int k = 0; k < 5; ++k) enterFinalSpot(true);
    play(1.5);
    EXPECT_FALSE(GameConstants::levelComplete) << "an inactive hub hears nothing";
    EXPECT_EQ(hub().enemiesKilledSoFar, before);
    // Activating the hub must be enough to make it listen again: a single entry now completes the
    // level, where five had no effect before.
    h.find("/gpManager")->setActive(true);
    enterFinalSpot(true);
    play(1.1);
    EXPECT_TRUE(GameConstants::levelComplete);
}

TEST_F(Hub, TheWeaponsCountReachesTheBulletCounter) {
    inPlay(2);
    auto* gun = engine::GameObject::create("Gun")->addComponent<WeaponBehavior>();
    gun->bulletsPerClip = 30;
    // A full clip, one shot fired and an empty clip; the last must read 0/30 and not be left blank
    // or unchanged.
    for (int left : {30, 29, 0}) {
        gun->bulletsLeft = left;
        gun->BulletsHandler();
        auto* field = hub().gpUiManager->bulletsCountTextField.get();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text, std::to_string(left) + "/30");
    }
}

TEST_F(Hub, TheRobotCameraLooksWithTheStoredSensitivityAndInversion) {
    struct Case {
        // The row with sensitivity 1 must stay first, because the pitch change it measures is the
        // yardstick for the rows after it.
        float sensitivity;
        int invert;
    } cases[] = {{1, 0}, {2, 0}, {2, 1}, {0.5f, 1}};
    float basePitch = 0;
    for (auto c : cases) {
        engine::Store::closeGlobal();
        // Both settings are stored before the level is entered, so they are in place when its
        // camera starts.
        engine::Store::get().setFloat(LookSettings::sensitivityKey, c.sensitivity);
        engine::Store::get().setInt(LookSettings::invertKey, c.invert);
        inPlay(1);
        auto* camObj = hub().myPlayerCam.get();
        auto* cam = camObj ? camObj->getComponent<kits::HeroCamera>() : nullptr;
        ASSERT_TRUE(cam);
        cam->pitch = 20;  // room to turn both ways
        h.step(1, 0.01);
        float yaw = cam->yaw, pitch = cam->pitch;
        // The mouse with its right button held looks, as a finger on the look pad does on a phone.
        engine::Input::injectMouseButton(3, true);
        engine::Input::injectMouseMotion({10, -10});
        h.step(1, 0.01);
        engine::Input::injectMouseButton(3, false);
        float turned = cam->yaw - yaw, tipped = cam->pitch - pitch;
        if (c.sensitivity == 1) basePitch = tipped;
        // A motion of 10 turns the camera by 3 at sensitivity 1, by 6 at 2 and by 1.5 at 0.5.
        // Inversion leaves the yaw alone and flips only the sign of the pitch.
        EXPECT_NEAR(turned, 3 * c.sensitivity, 1e-3f) << c.sensitivity;
        EXPECT_NEAR(tipped, basePitch * c.sensitivity * (c.invert ? -1 : 1), 1e-3f) << c.sensitivity;
    }
    // The first row compares its pitch with itself, so its size is checked here. The sign is left
    // open; the loop only requires that inversion reverses it.
    EXPECT_NEAR(std::fabs(basePitch), 3, 1e-3f);
}

}  // namespace
