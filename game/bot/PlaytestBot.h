#pragma once
// Plays a level with no hands, through the inputs a player has: it presses the HUD's buttons
// (the objective's OK, the cut-scene skip, the pick-up button, punch and kick), holds the on-screen
// stick towards where it wants to go and never touches the robot itself. It walks the streets
// (StreetGraph) to the nearest live enemy and fights it (BotFight) until none is left, then to
// the level's active spot: the pick-up spot, then the final spot. On a wave level (WavePlay) it
// fights the waves, by flight where they stand on a roof, and the level counts as complete when
// it has survived three. One log line per decision. It ends the run when the level is complete
// (result 0), failed, or out of time (result 1).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "game/bot/BotFight.h"
#include "game/bot/StreetGraph.h"
#include "game/bot/WavePlay.h"

namespace engine {
class GameObject;
}

class PlaytestBot : public engine::System {
  public:
    static constexpr double kLiftTime = 2.5;

    PlaytestBot(int level, StreetGraph streets, double timeLimit = 420);
    ~PlaytestBot() override;

    void endFrame() override;
    // Its presses land with the scripted steps, before real input is read.
    engine::FrameOrder order() const override { return engine::FrameOrder::ScriptedInput; }

    bool finished() const { return result_.has_value(); }
    int result() const { return result_.value_or(1); }

  private:
    friend class WavePlay;  // it plays the wave levels through the same hands

    void decide(const std::string& what);
    bool pressIfShown(const std::string& path, const std::string& why);
    engine::GameObject* goal(std::string& what);
    // Holds the stick towards `target`, `push` of the way out.
    void walkTowards(engine::Vec3 target, engine::GameObject* robot, float push = 1.0f);
    void stopWalking();
    int pickUpSpotsDone() const;
    void finish(int result, const std::string& why);

    int level_;
    StreetGraph streets_;
    double timeLimit_;
    double playTime_ = 0;  // game seconds since the objective was accepted
    bool playing_ = false;
    std::optional<int> result_;
    std::string goalName_;
    std::vector<engine::Vec3> way_;
    size_t next_ = 0;
    double replanIn_ = 0;
    engine::Vec3 lastPos_{};
    double stuckFor_ = 0;
    double sidestepFor_ = 0;
    int stuckTimes_ = 0;
    BotFight fight_;
    BotFight::Hands hands_;
    BotFight::Foe foe_;
    double pickUpIn_ = 0;  // game seconds until the lift is over
    int pickUps_ = 0;      // pick-up presses so far
    bool walking_ = false;
    std::unique_ptr<WavePlay> waves_;  // on the wave levels only
    bool wavesChecked_ = false;
};
