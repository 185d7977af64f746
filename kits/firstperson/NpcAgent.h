#pragma once
// One character in the level's NPC registry (see NpcRegistry.h): its side, its hit points as its
// damage component keeps them, whether it follows the player, and where the player sent it.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

namespace kits {

class NpcRegistry;

class NpcAgent : public engine::Behaviour {
  public:
    static constexpr int kFriendly = 1;
    static constexpr int kHostile = 2;

    int faction = kHostile;
    bool followOnUse = false;
    bool following = false;
    float hitPoints = 100;
    float behindCosine = -0.5f;  // the player counts as behind beyond this cosine from the facing
    engine::Vec3 commandedTo{};
    bool hasCommand = false;

    static void describe(engine::Describe<NpcAgent>& d);
    void onEnable() override;
    void onDisable() override;

    bool alive() const { return hitPoints > 0; }
    // The player at `position` stands behind this character (for a blow from behind).
    bool playerIsBehind(engine::Vec3 position) const;
    // The player used this character: a follower toggles following.
    void use();
    void commandTo(engine::Vec3 point);

  private:
    NpcRegistry* joined_ = nullptr;
    friend class NpcRegistry;
};

}  // namespace kits
