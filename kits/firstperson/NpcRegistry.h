#pragma once
// The roll of non-player characters of a level, on the object named "NPC Manager". Characters
// join it through their `NpcAgent` while they are active (shooter enemies, friendly followers);
// the player asks it for followers to command and for the characters near a point.
//
// For enemy code: put an `NpcAgent` on the enemy's body (layer 13), set its `faction` (2 hostile)
// and keep its `hitPoints` up to date; joining and leaving follow the agent's activity. A
// friendly follower (faction 1, `followOnUse`) starts following when the player uses it, and
// `commandedTo` / `hasCommand` tell it where the player sent it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

namespace kits {

class NpcAgent;

class NpcRegistry : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "NPC Manager";

    static void describe(engine::Describe<NpcRegistry>& d);
    void onDisable() override;

    // The registry of the running scene: the active object named "NPC Manager"; null without one.
    static NpcRegistry* find();

    void join(NpcAgent& npc);  // joining twice keeps one entry
    void leave(NpcAgent& npc);
    const std::vector<NpcAgent*>& npcs() const { return npcs_; }
    int count() const { return static_cast<int>(npcs_.size()); }

    // Characters of `faction` within `radius` of `point`, nearest first.
    std::vector<NpcAgent*> near(engine::Vec3 point, float radius, int faction) const;
    // Send every following character to `point`; returns how many were sent.
    int commandFollowersTo(engine::Vec3 point);

  private:
    std::vector<NpcAgent*> npcs_;
};

}  // namespace kits
