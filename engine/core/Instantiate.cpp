/*
 * Copies an object with its components and children, then places the copy under a parent or in the
 * current scene. The work runs in a fixed order: build the whole tree detached, copy the component
 * fields, set the placement, and only then attach it, so hooks never see a half-filled copy. The
 * map records which copy stands for which original and stays with the caller of instantiateMapped.
 */
#include "engine/core/Instantiate.h"

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneMap& map,
                                      std::vector<std::pair<const Behaviour*, Behaviour*>>& comps) {
    auto dst = std::make_unique<GameObject>(src.name());
    dst->setTag(src.tag());
    dst->setLayer(src.layer());
    map.map[&src] = dst.get();
    auto& st = src.transform();
    dst->transform().setLocalPosition(st.localPosition());
    dst->transform().setLocalRotation(st.localRotation());
    dst->transform().setLocalScale(st.localScale());
    for (auto& c : src.components()) {
        const TypeInfo& type = *c->typeInfo();
        Behaviour* raw = dst->addComponent(type);  // detached: no hooks run yet
        raw->setEnabled(c->enabled());
        map.map[c.get()] = raw;
        comps.emplace_back(c.get(), raw);
    }
    for (auto& ch : src.children()) {
        dst->adoptChild(cloneTree(*ch, map, comps));
    }
    // New objects start with their own flag on, so only an inactive original needs this. The copy
    // has no scene yet, hence no hooks run.
    if (!src.activeSelf()) dst->setActive(false);
    return dst;
}

}  // namespace

GameObject* instantiateMapped(const GameObject& original, const Vec3* position, const Quat* rotation,
                              Transform* parent, CloneMap& map) {
    std::vector<std::pair<const Behaviour*, Behaviour*>> comps;
    auto copy = cloneTree(original, map, comps);
    // A second pass, because a field may refer to an object cloned later in the tree; by now the
    // map holds every object and component of the copy.
    for (auto& [src, dst] : comps)
        if (auto* t = src->typeInfo())
            for (auto& f : t->fields) f.copy(*dst, *src, map);
    Transform& t = copy->transform();
    if (parent) {
        // World placement relative to the parent, worked out before the copy wakes up.
        Vec3 wp = position ? *position : t.localPosition();
        Quat wr = rotation ? *rotation : t.localRotation();
        if (position) t.setLocalPosition(parent->inverseTransformPoint(wp));
        // Removes the parent's turn from the requested world rotation: with the parent at 90
        // degrees about an axis and 120 wanted about the same one, the local rotation is 30.
        // Without a position or rotation, the original's local value stays.
        if (rotation) t.setLocalRotation(parent->rotation().inverse() * wr);
        GameObject* raw = copy.get();
        parent->gameObject().adoptChild(std::move(copy));
        return raw;
    }
    // With no parent, local and world placement are the same, so the values go in unchanged.
    if (position) t.setLocalPosition(*position);
    if (rotation) t.setLocalRotation(*rotation);
    return Engine::current().scene().adopt(std::move(copy));
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    CloneMap map;
    return instantiateMapped(original, nullptr, nullptr, parent, map);
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    CloneMap map;
    return instantiateMapped(original, &position, &rotation, parent, map);
}

}  // namespace engine
