#include "engine/anim/AnimSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Button.h"
#include "game/flow/LevelHandler.h"
#include "game/missions/ObjectiveDialogueHandler.h"
#include "kits/joystick/VirtualJoystick.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

// With physics and animation, as the game runs, so the player really walks afterwards.
class CutSceneSkip : public LevelFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::addPhysics(h.engine());
        engine::installAnim(h.engine());
    }
};

// A level started before (so its skip button shows), its cut scene skipped as soon as the
// level's content is up: the objective opens once, at the skip; the mission's own call at the
// end of its cut scene, which still comes, opens nothing; after OK the player walks and the
// level runs on.
TEST_P(CutSceneSkip, SkippingTheCutSceneLeavesTheLevelPlayableWithOneObjective) {
    const int level = GetParam();
    int texts = 0, asked = 0;
    engine::Subscriptions s;
    s.add(LevelHandler::SetLevelObjectiveText, [&](std::string) { ++texts; });
    int sink = engine::Log::addSink([&](std::string_view line) { asked += line == "em here"; });
    engine::Store::get().setInt("1stTimeL" + std::to_string(level), 1);
    enter(level);
    play(5.3);
    auto* skip = h.find("/gpUiManager/SkipButton");
    ASSERT_TRUE(skip && skip->activeInHierarchy());
    texts = asked = 0;
    auto* button = skip->getComponent<engine::Button>();
    button->press(0);
    button->release(0, true);
    EXPECT_FALSE(skip->activeInHierarchy());
    // The cut scene's camera goes with the skip, so the player sees the robot at once.
    auto* cam = h.find("/levelHandler/Level" + std::to_string(level) + "/CutSceneCam");
    if (!cam)
        cam = h.find("/levelHandler/Level" + std::to_string(level) + "/l" + std::to_string(level) +
                     "cut/CutSceneCam");
    ASSERT_TRUE(cam);
    EXPECT_FALSE(cam->activeInHierarchy());
    EXPECT_TRUE(active("/gpUiManager/objectiveDialogue"));
    EXPECT_EQ(texts, 1);
    h.find("/gpUiManager/objectiveDialogue")->getComponent<ObjectiveDialogueHandler>()->OkButtonClicked();
    // On until the mission's own request at the end of its cut scene, and a little after.
    for (int second = 0; second < 30 && asked < 2; ++second) play(1, 0.02);
    play(1, 0.02);
    engine::Log::removeSink(sink);
    EXPECT_GE(asked, 2) << "the mission's own request after its cut scene";
    EXPECT_EQ(texts, 1);
    EXPECT_FALSE(active("/gpUiManager/objectiveDialogue"));
    EXPECT_FALSE(GameConstants::levelComplete || GameConstants::levelFailed);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    auto* stick = h.component<kits::VirtualJoystick>("/gpUiManager/MoveStick");
    ASSERT_TRUE(stick && stick->gameObject().activeInHierarchy());
    // Some missions hand over to the first-person player on their own by now.
    auto* player = (GameConstants::isFps ? hub().playerObj : hub().myPlayer).get();
    ASSERT_TRUE(player && player->activeInHierarchy()) << "first person " << GameConstants::isFps;
    engine::Vec3 from = player->transform().position();
    stick->hold({0, 1});
    play(1);
    stick->release();
    EXPECT_GT(engine::distance(player->transform().position(), from), 1)
        << "first person " << GameConstants::isFps;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CutSceneSkip,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
