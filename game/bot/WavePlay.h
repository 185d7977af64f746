#pragma once
// The playtest bot's play on the wave levels (above the story levels: no timer, no end by
// kills): it fights each wave as it comes and counts a wave survived when the next one is
// announced. Enemies on foot it walks up to and punches; enemy robots it keeps at rocket range,
// turns the view onto them with the look pad and fires the launcher; an enemy on a roof it
// reaches by flight: the fly toggle, the look pad pitched up to climb, level over the roof, the
// toggle again to land. Only the HUD's stick, look pad and buttons; one log line per decision.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class PlaytestBot;

class WavePlay {
  public:
    static constexpr int kWavesToSurvive = 3;
    static constexpr float kRocketRange = 18;    // metres: the launcher's aim point lies a little beyond
    static constexpr float kAimTolerance = 4;    // degrees of view off the enemy robot to still fire
    static constexpr float kAbove = 3;           // metres above the robot that take flight to reach
    static constexpr double kClimbPatience = 4;  // game seconds of climbing with no height gained

    explicit WavePlay(PlaytestBot& bot);
    ~WavePlay();
    WavePlay(const WavePlay&) = delete;
    WavePlay& operator=(const WavePlay&) = delete;

    bool survived() const { return wavesSurvived() >= kWavesToSurvive; }
    int wavesSurvived() const { return waves_ > 0 ? waves_ - 1 : 0; }
    // One frame of play. Returns the enemy on foot to walk up to and punch, which the bot's
    // own walking does (`what` names it), or nothing when this frame's inputs are given here.
    engine::GameObject* step(double dt, engine::GameObject& robot, std::string& what);

  private:
    void onWave(int size);
    engine::GameObject* nearestEnemy(engine::GameObject& robot, bool& isRobot) const;
    void fly(double dt, engine::GameObject& robot, engine::Vec3 at);
    void shoot(double dt, engine::GameObject& robot, engine::Vec3 at);
    void note(const std::string& what);
    // Holds the look pad to bring the view's heading onto `at` and its pitch to `pitch`
    // (degrees, down positive); returns the heading still to turn, in degrees.
    float look(engine::GameObject& robot, engine::Vec3 at, float pitch);
    void releaseLook();
    bool flying(engine::GameObject& robot) const;

    PlaytestBot& bot_;
    uint64_t sub_ = 0;
    int waves_ = 0;  // waves announced so far
    engine::Ref<engine::GameObject> target_;
    bool targetIsRobot_ = false;
    double scanIn_ = 0;
    double pressIn_ = 0;  // game seconds until the next button press
    bool looking_ = false;
    float bestHeight_ = -1e9f;  // the highest the robot has been in this climb
    double climbFor_ = 0;       // game seconds climbing since it last gained height
    std::string doing_;         // the last decision, so each is logged once
};
