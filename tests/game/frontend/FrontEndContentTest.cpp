// The front end as content builds it: the screens load inside the main scene, with the names
// outside scripts press.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"
#include "engine/store/Store.h"
#include "tests/support/GameTestTypes.h"
#include "tests/support/Harness.h"

namespace {

TEST(FrontEndContent, TheScreensLoadAndCarryTheNamesScriptsUse) {
    registerMainSceneTypes();
    testing_support::Harness h;
    engine::Store::closeGlobal();
    // The screens point into the main scene, so they load as its parts.
    ASSERT_EQ(h.load("GamePlay"), "");
    std::vector<std::string> names = {
        "PlayButton",     "RobotsButton",       "SettingsButton",   "RateButton",      "ExitButton",
        "NextPageButton", "PreviousPageButton", "BackButton",       "NextRobotButton", "PreviousRobotButton",
        "BuyButton",      "SelectButton",       "WatchVideoButton", "MusicSlider",     "EffectsSlider",
        "CloseAdButton",  "TutorialFlyButton"};
    for (int n = 1; n <= 17; ++n) names.push_back("LevelCard" + std::to_string(n));
    std::function<bool(const engine::GameObject&, const std::string&)> has = [&](const engine::GameObject& o,
                                                                                 const std::string& name) {
        if (o.name() == name) return true;
        for (auto& c : o.children())
            if (has(*c, name)) return true;
        return false;
    };
    for (const auto& name : names) {
        bool found = false;
        for (auto& root : h.engine().scene().roots()) found = found || has(*root, name);
        EXPECT_TRUE(found) << name;
    }
    engine::Prefabs::clear();
    engine::Store::closeGlobal();
}

}  // namespace
