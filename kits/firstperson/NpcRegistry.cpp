/*
 * Keeps plain pointers to the joined agents, paired with each agent's joined_ back pointer;
 * join(), leave() and onDisable() change both sides together. The queries walk that list and read
 * the agents' live state.
 */
#include "kits/firstperson/NpcRegistry.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "kits/firstperson/NpcAgent.h"

namespace kits {

void NpcRegistry::describe(engine::Describe<NpcRegistry>&) {}

NpcRegistry* NpcRegistry::find() {
    auto* e = engine::Engine::tryCurrent();
    if (!e) return nullptr;
    auto* o = e->scene().findActiveByName(kObjectName);
    return o ? o->getComponent<NpcRegistry>() : nullptr;
}

void NpcRegistry::onDisable() {
    // Without this, an agent disabled later would call leave() through a pointer to a registry
    // that had already dropped it.
    for (auto* n : npcs_) n->joined_ = nullptr;
    npcs_.clear();
}

void NpcRegistry::join(NpcAgent& npc) {
    if (std::find(npcs_.begin(), npcs_.end(), &npc) != npcs_.end()) return;
    // Leaving the former registry first keeps an agent from being listed in two at once.
    if (npc.joined_ && npc.joined_ != this) npc.joined_->leave(npc);
    npcs_.push_back(&npc);
    npc.joined_ = this;
}

void NpcRegistry::leave(NpcAgent& npc) {
    std::erase(npcs_, &npc);
    if (npc.joined_ == this) npc.joined_ = nullptr;
}

// The radius is inclusive, and hit points are not considered, so callers that want only living
// characters must check alive() themselves.
std::vector<NpcAgent*> NpcRegistry::near(engine::Vec3 point, float radius, int faction) const {
    std::vector<std::pair<float, NpcAgent*>> found;
    for (auto* n : npcs_) {
        if (n->faction != faction) continue;
        float d = engine::distance(n->transform().position(), point);
        if (d <= radius) found.push_back({d, n});
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<NpcAgent*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// A newer point replaces an agent's earlier one; faction plays no part in the choice.
int NpcRegistry::commandFollowersTo(engine::Vec3 point) {
    int sent = 0;
    for (auto* n : npcs_)
        if (n->following && n->alive()) {
            n->commandTo(point);
            ++sent;
        }
    return sent;
}

}  // namespace kits
