// The start-up flow against whatever the store holds: every combination of stored consent
// values leads somewhere, and a kill at any write of the flow leaves a store the next start
// handles.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/DeviceBridge.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingDeviceBridge.h"
#include "engine/store/Store.h"
#include "game/flow/DailyAwardHandler.h"
#include "game/flow/InitScriptForInitScene.h"
#include "game/flow/StoreNotice.h"
#include "game/state/GameConstants.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;

namespace {

void resetRun() {
    GameConstants::TakeToSs = GameConstants::PlayLevel = GameConstants::takeToMm = false;
    GameConstants::gameJustStarted = false;
    GameConstants::updateTimeSpan = false;
}

bool dialogShown(testing_support::Harness& h) {
    auto* d = h.find("/ConsentCanvas/Dialog");
    return d && d->activeInHierarchy();
}

// Stored consent values; nullopt leaves the key absent.
struct Stored {
    std::optional<int> showConsent, setConsent, firstTime;
};

void store(const Stored& s) {
    auto& st = engine::Store::get();
    auto put = [&](const char* key, std::optional<int> v) {
        if (v)
            st.setInt(key, *v);
        else
            st.deleteKey(key);
    };
    put("showConsent", s.showConsent);
    put("setConsent", s.setConsent);
    put("FirstTime", s.firstTime);
}

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerRenderTypes();
        registerMainSceneTypes();
        resetRun();
    }
};

TEST_F(StartUp, EveryStoredConsentEitherMovesOnOrAsks) {
    const std::optional<int> values[] = {std::nullopt, 0, 1, 2, -5};
    testing_support::Harness h;
    engine::Store::closeGlobal();
    for (auto show : values)
        for (auto set : values)
            for (auto first : values) {
                Stored s{show, set, first};
                auto text = [](std::optional<int> v) {
                    return v ? std::to_string(*v) : std::string("absent");
                };
                SCOPED_TRACE("showConsent " + text(show) + ", setConsent " + text(set) + ", FirstTime " +
                             text(first));
                store(s);
                auto ads = std::make_unique<engine::RecordingAdService>();
                auto* adsSeen = ads.get();
                engine::AdService::install(std::move(ads));
                ASSERT_EQ(h.load("ConsentScene"), "");
                h.step(2);
                bool accepted = first == 1 && set == 1;
                bool movedOn = engine::SceneManager::activeSceneName() == "SplashScene";
                EXPECT_EQ(movedOn, accepted);
                if (!movedOn) {
                    ASSERT_TRUE(dialogShown(h)) << "neither asking nor moving on: stuck for good";
                    // The dialog's answer is stored whole and the next start follows it.
                    h.component<InitScriptForInitScene>("/Consent")->Yes();
                    EXPECT_EQ(engine::Store::get().getInt("showConsent", -9), 1);
                    EXPECT_EQ(engine::Store::get().getInt("setConsent", -9), 1);
                    EXPECT_EQ(engine::Store::get().getInt("FirstTime", -9), 1);
                    h.step(2);  // let the splash load it asked for happen before the next case
                    EXPECT_EQ(engine::SceneManager::activeSceneName(), "SplashScene");
                } else {
                    EXPECT_FALSE(dialogShown(h));
                    EXPECT_EQ(adsSeen->calls, std::vector<std::string>{"start true"})
                        << "moving on means consent was given";
                }
            }
}

// The award claimed with the balance at the top of the range keeps it there instead of wrapping.
TEST_F(StartUp, ClaimingTheDailyAwardAtTheTopOfTheRangeKeepsTheBalance) {
    testing_support::Harness h;
    engine::Store::closeGlobal();
    engine::Store::get().setInt("coins", INT_MAX - 10);
    auto* dialog = engine::GameObject::create("DailyAward");
    dialog->addComponent<DailyAwardHandler>()->ClaimAwardClicked();
    EXPECT_EQ(engine::Store::get().getInt("coins"), INT_MAX);
    EXPECT_FALSE(dialog->activeSelf());
    engine::Store::closeGlobal();
}

// Runs body in a forked child that builds its own engine on the shared data folder; returns the
// child's exit status (128 + signal when killed).
int inChild(const std::string& dataDir, const std::function<int(testing_support::Harness&)>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int rc;
        {
            testing_support::Harness h;
            engine::Paths::setDataDir(dataDir);
            engine::Store::closeGlobal();
            engine::AdService::install(std::make_unique<engine::RecordingAdService>());
            resetRun();
            rc = body(h);
            engine::Store::closeGlobal();
        }
        _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A first launch as a player makes it: Yes on the consent dialog, the main menu with its first-run
// award, the award claimed, then quit. Splash and movie write nothing and are left out.
int firstLaunch(testing_support::Harness& h) {
    if (!h.load("ConsentScene").empty()) return 10;
    h.step(2);
    if (!dialogShown(h)) return 11;
    h.component<InitScriptForInitScene>("/Consent")->Yes();
    h.step(2);
    if (engine::SceneManager::activeSceneName() != "SplashScene") return 14;
    if (!h.load("GamePlay").empty()) return 12;
    h.runFor(1.2);
    auto* award = h.find("/DailyAward");
    if (!award || !award->activeInHierarchy()) return 13;
    award->getComponent<DailyAwardHandler>()->ClaimAwardClicked();
    h.engine().applicationQuit();
    return 0;
}

// The next launch: it must either ask for consent again (nothing accepted is stored) or pass
// to the main menu, with every stored value one a finished or an unstarted write left.
int nextLaunch(testing_support::Harness& h) {
    auto& st = engine::Store::get();
    int consent[] = {st.getInt("showConsent", 0), st.getInt("setConsent", 0), st.getInt("FirstTime", 0)};
    if (!(consent[0] == consent[1] && consent[1] == consent[2])) return 20;  // half an answer
    int coins = st.getInt("coins", 0);
    if (coins != 0 && coins != 50) return 21;
    if (st.hasKey("sysString") != st.hasKey("differnce")) return 22;
    if (!h.load("ConsentScene").empty()) return 23;
    h.step(2);
    if (dialogShown(h)) return consent[2] == 1 ? 24 : 0;
    if (engine::SceneManager::activeSceneName() != "SplashScene") return 25;
    if (!h.load("GamePlay").empty()) return 26;
    h.step(2);
    auto* menu = h.find("/MainMenu");
    return menu && menu->activeInHierarchy() ? 0 : 27;
}

TEST_F(StartUp, AKillAtAnyWriteOfTheFirstLaunchLeavesAStoreTheNextStartHandles) {
    std::string dataDir = testing_support::makeTempDir("sw-startup-kill");
    // Count the write steps of a whole first launch (each statement of a transaction and its
    // commit), then stop a first launch at each of them in turn.
    int steps = 0;
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        int status = inChild(dataDir, [&](testing_support::Harness& h) {
            int counted = 0;
            engine::Store::setWriteHook([&] { ++counted; });
            int rc = firstLaunch(h);
            engine::Store::setWriteHook(nullptr);
            if (write(fds[1], &counted, sizeof counted) != sizeof counted) return 99;
            return rc;
        });
        close(fds[1]);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(read(fds[0], &steps, sizeof steps), static_cast<ssize_t>(sizeof steps));
        close(fds[0]);
    }
    ASSERT_GT(steps, 4) << "the first launch wrote almost nothing; the test would prove nothing";
    RecordProperty("writeSteps", steps);

    constexpr int kKilled = 77;
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE("killed at write step " + std::to_string(stopAt) + " of " + std::to_string(steps));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        int status = inChild(dataDir, [&](testing_support::Harness& h) {
            int step = 0;
            engine::Store::setWriteHook([&] {
                if (++step == stopAt) _exit(kKilled);
            });
            return firstLaunch(h);
        });
        ASSERT_EQ(status, kKilled);
        EXPECT_EQ(inChild(dataDir, nextLaunch), 0);
        for (auto& e : fs::directory_iterator(dataDir))
            EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos)
                << "the store was moved aside";
    }
    fs::remove_all(dataDir);
}

// A store that cannot take writes is read, the game goes on, and the player is told once.
TEST_F(StartUp, AStoreThatCannotSaveIsToldOnceByToast) {
    testing_support::Harness h;
    h.engine().addSystem<StoreNotice>();
    std::string dataDir = h.dataDir();
    engine::Store::closeGlobal();
    { engine::Store::get().setInt("coins", 30); }
    engine::Store::closeGlobal();
    auto bridge = std::make_unique<engine::RecordingDeviceBridge>();
    auto* calls = &bridge->calls;
    engine::DeviceBridge::install(std::move(bridge));
    // A regular file in place of the journal's shared memory: the store can be read, not written.
    std::string shm = dataDir + "/" + std::string(engine::Store::fileName) + "-shm";
    fs::create_directory(shm);
    ASSERT_EQ(h.load("ConsentScene"), "");
    h.step(2);
    EXPECT_EQ(engine::Store::get().getInt("coins"), 30);
    ASSERT_EQ(h.load("GamePlay"), "");
    h.step(2);
    int toasts = 0;
    for (auto& c : *calls) toasts += c == std::string("showToast ") + StoreNotice::kText;
    EXPECT_EQ(toasts, 1);
    engine::Store::closeGlobal();
    fs::remove_all(shm);
    engine::DeviceBridge::install(nullptr);
}

}  // namespace
