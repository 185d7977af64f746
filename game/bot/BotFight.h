#pragma once
// How the playtest bot fights: which enemy comes next, and what it presses once it is there.
// Next to the enemy it punches or kicks, then steps back for a moment and comes in again: the
// limbs a blow switches on count a hit when they meet an enemy, not while they rest against
// one, and a robot standing in a crowd is beaten into its pain clip over and over. Where the
// level shows no blow buttons (the robot's kicking leg is live there) the walk in is the blow.
// It works through the same hands the rest of the bot has (HUD buttons and the stick), never
// calling into the robot. Enemy robots in front of the robot fall to its miniguns' lock.

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

class BotFight {
  public:
    // What the bot may do with its hands; PlaytestBot supplies them.
    struct Hands {
        std::function<bool(const std::string& button, const std::string& why)> press;  // a HUD button
        std::function<void(engine::Vec3 toward)> steer;                                // hold the stick
        std::function<void()> letGo;                                                   // release it
        std::function<void(const std::string& what)> say;                              // a log line
    };

    struct Foe {
        engine::GameObject* body = nullptr;  // what moves: the enemy's character or its root
        bool gunman = false;                 // fights from a distance (a gunman, an enemy robot)
        explicit operator bool() const { return body != nullptr; }
    };

    static constexpr float kBlowReach = 2.2f;  // metres from an enemy for a punch or kick to land
    static constexpr double kBlowPause = 0.8;  // game seconds between blows
    static constexpr double kBackOff = 0.3;    // game seconds stepping away after a blow
    static constexpr float kRocketNear = 18, kRocketFar = 38;  // the aim point lies 30 m ahead
    static constexpr float kRocketAim = 10;                    // degrees off the view the gunman may stand
    static constexpr double kRocketPause = 2.0;

    // The nearest live enemy to `from` among the fighters under `level` and at the top of the
    // scene (where waves are spawned).
    Foe nearest(engine::GameObject* level, engine::Vec3 from) const;
    static std::string describe(const Foe& foe);

    // Spends this frame on `foe` when it is within reach of a blow or the bot is stepping back
    // from one: returns true when it did, false when the bot should walk on towards it.
    bool engage(const Foe& foe, engine::GameObject& robot, double dt, Hands& hands);

  private:
    double blowIn_ = 0;
    double backOff_ = 0;
    bool ramming_ = false;
    int blows_ = 0;
};
