/*
 * Checks which part of the main scene opens when its manager wakes, and when the daily reward is
 * offered. The base fixture builds a small scene by hand, with inactive groups whose probes log
 * the order they wake in, and a recording ad service that notes its calls. The reward tests add a
 * clock they can move, and imitate separate runs of the game by creating, quitting and destroying
 * the tracker. Flags and the store outlive the scene objects, so they carry state from one pass to
 * the next. The last test loads the real scene instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/RecordingAdService.h"
#include "engine/store/Store.h"
#include "game/flow/DataMaster.h"
#include "game/flow/GameManager.h"
#include "game/state/GameConstants.h"
#include "game/state/GameState.h"
#include "game/state/PackedDate.h"
#include "tests/support/Harness.h"

using engine::GameObject;

namespace {

// Records the order in which the gameplay objects wake.
std::vector<std::string> woken;
// Awake runs when the object is first activated, so the list also shows what was never switched
// on.
struct WakeProbe : engine::Behaviour {
    void awake() override { woken.push_back(gameObject().name()); }
};

class Flow : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        engine::Store::closeGlobal();  // reopen in this test's data folder
        auto ads = std::make_unique<engine::RecordingAdService>();
        // Taken before the move, because the installed service owns the object afterwards and the
        // tests still need to read its calls.
        adsSeen = ads.get();
        engine::AdService::install(std::move(ads));
        resetGameState();
        woken.clear();
    }
    void TearDown() override { engine::Store::closeGlobal(); }

    GameObject* group(const std::string& name) {
        auto* g = GameObject::create(name);
        // Switched off before the probe is added, so that the probe wakes when the manager
        // activates the group and not while the scene is being built.
        g->setActive(false);
        g->addComponent<WakeProbe>();
        return g;
    }
    // A main scene with every group the manager switches, all inactive, and the manager last.
    GameManager* mainScene() {
        auto* m = GameObject::create("GameManager");
        // The manager stays inactive until the test activates it. Its decision therefore runs
        // after the fields below are filled and after the test has set its flags.
        m->setActive(false);
        auto* gm = m->addComponent<GameManager>();
        gm->vantor1 = {"skin1"};
        gm->vantor2 = {"skin2"};
        gm->vantor3 = {"skin3"};
        gm->mainMenu = group("mainMenu");
        gm->ssDetails = {group("ss1"), group("ss2")};
        // Each entry pairs a pointer to a manager field with an object name, so one loop can
        // create the group and assign it to the right field.
        for (auto [field, name] :
             std::initializer_list<std::pair<GameManager::Object GameManager::*, const char*>>{
                 {&GameManager::character, "character"},
                 {&GameManager::gpManager, "gpManager"},
                 {&GameManager::gpUiManager, "gpUiManager"},
                 {&GameManager::npcManager, "npcManager"},
                 {&GameManager::mainCam, "mainCam"},
                 {&GameManager::levelHandler, "levelHandler"},
                 {&GameManager::Environment, "Environment"}}) {
            gm->*field = group(name);
        }
        gm->character->addComponent<engine::MeshRenderer>();
        // The robot that receives the skin is the character group itself here, so its mesh
        // renderer is where the chosen materials can be read.
        gm->myVantor = gm->character;
        gm->dailyAwardDialogue = group("dailyAward");
        return gm;
    }
    testing_support::Harness h;
    engine::RecordingAdService* adsSeen = nullptr;
};

struct Decision {
    bool takeToSs, playLevel, takeToMm, justStarted;
    const char* opens;  // "ss", "mm" or "game"
    bool interstitial;
};

TEST_F(Flow, TheMainSceneDecisionFollowsTheRedirectFlags) {
    // TakeToSs wins over the other flags. Without it, PlayLevel opens the game unless takeToMm is
    // also set, and what remains opens the menu. The interstitial goes only with a menu that opens
    // while gameJustStarted is already true: the third and fourth rows differ in that flag alone.
    const Decision cases[] = {
        {true, true, true, true, "ss", false},      {true, false, false, false, "ss", false},
        {false, false, false, false, "mm", false},  {false, false, false, true, "mm", true},
        {false, true, true, false, "mm", false},    {false, true, true, true, "mm", true},
        {false, true, false, false, "game", false}, {false, true, false, true, "game", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string("TakeToSs ") + (c.takeToSs ? "1" : "0") + " PlayLevel " +
                     (c.playLevel ? "1" : "0") + " takeToMm " + (c.takeToMm ? "1" : "0") +
                     " gameJustStarted " + (c.justStarted ? "1" : "0"));
        engine::Log::clear();
        // The recorder lives through the whole loop, so an interstitial from an earlier row would
        // otherwise count for this one.
        adsSeen->calls.clear();
        GameConstants::TakeToSs = c.takeToSs;
        GameConstants::PlayLevel = c.playLevel;
        GameConstants::takeToMm = c.takeToMm;
        GameConstants::gameJustStarted = c.justStarted;
        // Set to the opposite of what the game path must leave behind, so the later check proves
        // that the path really resets it.
        GameConstants::isFps = true;
        auto* gm = mainScene();
        gm->gameObject().setActive(true);
        std::string opens = gm->ssDetails[0]->activeSelf() ? "ss"
                            : gm->mainMenu->activeSelf()   ? "mm"
                            : gm->character->activeSelf()  ? "game"
                                                           : "nothing";
        EXPECT_EQ(opens, c.opens);
        EXPECT_FALSE(GameConstants::TakeToSs) << "every path consumes the flag it acted on";
        EXPECT_FALSE(GameConstants::takeToMm);
        // Opening the menu makes no promise about PlayLevel, so the flag is checked only on the
        // other paths.
        if (opens != "mm") {
            EXPECT_FALSE(GameConstants::PlayLevel);
        }
        if (opens == "game") {
            EXPECT_FALSE(GameConstants::isFps);
        }
        // Holds even for rows that started with the flag false: opening the menu sets it, and that
        // is what lets the next menu show the interstitial.
        if (opens == "mm") {
            EXPECT_TRUE(GameConstants::gameJustStarted);
        }
        bool shown = std::find(adsSeen->calls.begin(), adsSeen->calls.end(), "showInterstitial 1") !=
                     adsSeen->calls.end();
        EXPECT_EQ(shown, c.interstitial);
        EXPECT_TRUE(engine::Log::contains("PlayLevel: ")) << "the three diagnostic lines";
        engine::Destroy(&gm->gameObject());
        // A step lets the destruction finish before the next pass builds a scene with the same
        // names.
        h.step();
    }
}

TEST_F(Flow, TheSecondMainMenuOfARunShowsTheInterstitialTheFirstDoesNot) {
    for (int opening = 1; opening <= 2; ++opening) {
        auto* gm = mainScene();
        gm->gameObject().setActive(true);
        // The calls are not cleared between the passes, so the total of one after the second menu
        // means that the first added nothing.
        EXPECT_EQ(adsSeen->calls.size(), opening == 1 ? 0u : 1u);
        engine::Destroy(&gm->gameObject());
        h.step();
    }
}

TEST_F(Flow, StoredSkinChoosesTheMaterialListAndGameplayWakesInOrder) {
    // Values 0 to 2 pick the three lists in turn. The last two rows lie just outside that range,
    // above and below, and must fall back to the first list.
    const std::pair<int, const char*> skins[] = {
        {0, "skin1"}, {1, "skin2"}, {2, "skin3"}, {3, "skin1"}, {-1, "skin1"}};
    for (auto [stored, skin] : skins) {
        SCOPED_TRACE("vantortexture " + std::to_string(stored));
        engine::Store::get().setInt("vantortexture", stored);
        GameConstants::PlayLevel = true;
        woken.clear();
        auto* gm = mainScene();
        gm->gameObject().setActive(true);
        auto* mesh = gm->character->getComponent<engine::MeshRenderer>();
        EXPECT_EQ(mesh->materials, std::vector<std::string>{skin});
        // An exact match, so it checks more than the order: a menu group that woke, or a group
        // that woke twice, would add an entry and fail.
        EXPECT_EQ(woken, (std::vector<std::string>{"Environment", "levelHandler", "mainCam", "npcManager",
                                                   "gpUiManager", "gpManager", "character"}));
        engine::Destroy(&gm->gameObject());
        h.step();
    }
}

// The daily-reward tracker on a clock the test sets.
class DailyReward : public Flow {
  protected:
    // Clock ticks are 100 nanoseconds long: 3,600 seconds times 10,000,000 ticks gives
    // 36,000,000,000 per hour.
    static constexpr int64_t kHour = 36'000'000'000LL;
    int64_t t0 = PackedDate::now();
    int64_t clockNow = t0;
    int claims = 0;
    engine::Subscriptions subs;

    void SetUp() override {
        Flow::SetUp();
        DataMaster::clock = [this] { return clockNow; };
        subs.add(DataMaster::OnClaimReward, [this] { ++claims; });
    }
    void TearDown() override {
        // The installed clock captures this fixture, so it must be removed before the fixture is
        // gone.
        DataMaster::clock = nullptr;
        Flow::TearDown();
    }
    // One run of the game: the tracker wakes, `played` hours pass, the game quits.
    void run(double played = 0) {
        // Cleared because a new process would start that way; the flag is global and would
        // otherwise still hold the previous run's value.
        GameConstants::updateTimeSpan = false;
        auto* o = GameObject::create("DataMaster");
        auto* dm = o->addComponent<DataMaster>();
        // Just past the one second after which the tracker makes its offer, so the award is
        // decided before the played time is added.
        h.runFor(1.1);
        clockNow += static_cast<int64_t>(played * kHour);
        dm->onApplicationQuit();
        engine::Destroy(o);
        h.step();
    }
};

TEST_F(DailyReward, FirstRunEverIsRewardedOneSecondAfterTheTrackerWakes) {
    GameConstants::updateTimeSpan = false;
    GameObject::create("DataMaster")->addComponent<DataMaster>();
    h.runFor(0.9);
    EXPECT_EQ(claims, 0);
    h.runFor(0.2);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(engine::Store::get().getInt("playingForTheFirstTime"), 1);
}

TEST_F(DailyReward, AWholeDayBetweenRunsCountsPlayedOrNot) {
    run(1);  // first run ever: rewarded
    ASSERT_EQ(claims, 1);
    // After a 1 h run: 22 h 59 min away makes 23 h 59 min: nothing; one more minute: the award.
    clockNow += static_cast<int64_t>((22.0 + 59.0 / 60) * kHour);
    // Nothing is played in this run, so the total stays at 23 h 59 min. The minute added next
    // brings it to exactly 24 h, which is enough for an award.
    run();
    EXPECT_EQ(claims, 1);
    clockNow += static_cast<int64_t>(kHour / 60);
    run();
    EXPECT_EQ(claims, 2);
    EXPECT_TRUE(engine::Log::contains("Claim Reward"));
}

TEST_F(DailyReward, ReloadsInOneRunDoNotAwardAgain) {
    run();
    clockNow += 30 * kHour;
    // Cleared once, outside the loop, and no quit is sent between the passes. That makes the three
    // trackers reloads of one run; calling run() here would make them three runs.
    GameConstants::updateTimeSpan = false;
    for (int reload = 0; reload < 3; ++reload) {  // the main scene reloads within one run
        auto* o = GameObject::create("DataMaster");
        o->addComponent<DataMaster>();
        h.runFor(1.1);
        engine::Destroy(o);
        h.step();
    }
    // The very first run gives one award and the 30 hours away give the other.
    EXPECT_EQ(claims, 2) << "one award for the day, not one per reload";
}

TEST_F(DailyReward, AClockSetBackGivesANegativeSpanAndNoAward) {
    run();
    // The span becomes minus 48 hours and is stored as such. Adding 49 hours later leaves a total
    // of plus 1 hour, so the negative part must be carried over and not dropped; otherwise 49
    // hours would earn an award.
    clockNow -= 48 * kHour;
    run();
    EXPECT_EQ(claims, 1);
    EXPECT_LT(TimeSpan::parse(engine::Store::get().getString("differnce")).ticks(), 0);
    clockNow += 49 * kHour;  // the lost time made up and one more hour: still under a day
    run();
    EXPECT_EQ(claims, 1);
}

TEST_F(DailyReward, AMalformedStoredSpanReadsAsZero) {
    run();
    // Overwrites what the quit has just saved, so the next run has to parse it. Read as zero, it
    // leaves only the 2 hours away, which is the span expected in the log.
    engine::Store::get().setString("differnce", "three days");
    clockNow += 2 * kHour;
    run();
    EXPECT_EQ(claims, 1);
    EXPECT_TRUE(engine::Log::contains("Difference: 02:00:00"));
}

TEST_F(DailyReward, GameManagerOpensTheDialogWhenAnAwardIsOffered) {
    auto* gm = mainScene();
    // The manager wakes before the tracker exists, so it is already listening when the offer comes
    // a second later.
    gm->gameObject().setActive(true);
    GameConstants::updateTimeSpan = false;
    GameObject::create("DataMaster")->addComponent<DataMaster>();
    EXPECT_FALSE(gm->dailyAwardDialogue->activeSelf());
    h.runFor(1.1);
    EXPECT_TRUE(gm->dailyAwardDialogue->activeSelf());
}

}  // namespace

#include "engine/anim/AnimSystem.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/audio/Audio.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSystem.h"
#include "kits/joystick/VirtualJoystick.h"
#include "tests/support/GameTestTypes.h"

namespace {

// The real main scene, set up for a level: the stored skin dresses the real robot and the
// gameplay objects are on.
TEST_F(Flow, TheRealMainSceneSetsUpALevelInTheStoredSkin) {
    registerMainSceneTypes();
    // The value 1 selects the second skin, which for the real robot is a list of two materials,
    // hence the pair expected below.
    engine::Store::get().setInt("vantortexture", 1);
    GameConstants::PlayLevel = true;
    ASSERT_EQ(h.load("GamePlay"), "");
    auto* robot = h.find("/character");
    ASSERT_NE(robot, nullptr);
    EXPECT_TRUE(robot->activeInHierarchy());
    auto* mesh = robot->getComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->materials, (std::vector<std::string>{"Mech2Lower", "Mech2Upper"}));
    for (const char* path :
         {"/Environment", "/levelHandler", "/mainCam", "/npcManager", "/gpUiManager", "/gpManager"})
        EXPECT_TRUE(h.find(path)->activeInHierarchy()) << path;
    EXPECT_FALSE(h.find("/MainMenu")->activeInHierarchy());
    h.step(3);
}

}  // namespace
