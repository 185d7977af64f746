/*
 * Ties the agent's registry membership to its enabled state and answers questions about its side
 * and facing. The registry sets and clears joined_, so leaving goes to the registry actually
 * joined, without a second lookup by name.
 */
#include "kits/firstperson/NpcAgent.h"

#include "engine/core/Describe.h"
#include "engine/core/Transform.h"
#include "kits/firstperson/NpcRegistry.h"

namespace kits {

void NpcAgent::describe(engine::Describe<NpcAgent>& d) {
    d.field("faction", &NpcAgent::faction)
        .field("followOnUse", &NpcAgent::followOnUse)
        .field("following", &NpcAgent::following)
        .field("hitPoints", &NpcAgent::hitPoints)
        .field("behindCosine", &NpcAgent::behindCosine)
        .op("use", &NpcAgent::use);
}

void NpcAgent::onEnable() {
    if (auto* r = NpcRegistry::find()) r->join(*this);
}

void NpcAgent::onDisable() {
    if (joined_) joined_->leave(*this);
}

bool NpcAgent::playerIsBehind(engine::Vec3 position) const {
    engine::Vec3 to = position - transform().position();
    to.y = 0;
    engine::Vec3 facing = transform().forward();
    facing.y = 0;
    // Straight above, below or on the spot there is no direction to compare, which counts as not
    // behind. The default cosine of -0.5 means more than 120 degrees from the facing.
    if (to.sqrLength() < 1e-6f || facing.sqrLength() < 1e-6f) return false;
    return engine::dot(to.normalized(), facing.normalized()) < behindCosine;
}

void NpcAgent::use() {
    if (faction == kFriendly && followOnUse) following = !following;
}

void NpcAgent::commandTo(engine::Vec3 point) {
    commandedTo = point;
    hasCommand = true;
}

}  // namespace kits
