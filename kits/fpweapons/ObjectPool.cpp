/*
 * Hands out copies of templates and takes them back by switching them off, with an inactive copy
 * counting as free. Each template has its own list in slots_, ordered by when a copy was last
 * handed out. spawn looks for a free copy, then makes a new one below the limit, and otherwise
 * takes back the oldest.
 */
#include "kits/fpweapons/ObjectPool.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace kits {

void ObjectPool::describe(engine::Describe<ObjectPool>& d) {
    d.field("templates", &ObjectPool::templates).field("maxPerTemplate", &ObjectPool::maxPerTemplate);
}

void ObjectPool::onDestroy() {
    slots_.clear();
}

engine::GameObject* ObjectPool::spawn(int index, engine::Vec3 position, engine::Quat rotation) {
    if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[index]) {
        engine::log("ObjectPool: no template at index " + std::to_string(index));
        return nullptr;
    }
    if (slots_.size() < templates.size()) slots_.resize(templates.size());
    auto& copies = slots_[index].copies;
    // Copies destroyed elsewhere leave empty references, which must go before the loop below
    // dereferences them.
    std::erase_if(copies, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    engine::GameObject* copy = nullptr;
    for (auto& r : copies)
        if (!r->activeSelf()) {
            copy = r.get();
            break;
        }
    // The limit is at least 1, so this branch is reached only with a copy in the list and front()
    // is valid even when maxPerTemplate is 0.
    if (!copy && static_cast<int>(copies.size()) >= std::max(1, maxPerTemplate)) {
        copy = copies.front().get();
        // Switched off first so that setActive(true) below is a real change and onEnable restarts
        // the copy's timers.
        copy->setActive(false);
    }
    if (!copy) {
        copy = engine::Instantiate(*templates[index], position, rotation);
        if (!copy) return nullptr;
        copy->setActive(false);
        copies.emplace_back(copy);
    }
    // Handed out copies move to the back, so the front is always the oldest live one.
    auto it = std::find_if(copies.begin(), copies.end(), [&](auto& r) { return r.get() == copy; });
    // Moves just this copy and keeps the order of the rest: reusing b in a, b, c gives a, c, b.
    std::rotate(it, it + 1, copies.end());
    // A copy may still hang on the object it was last attached to, as bullet marks do, so it is
    // detached before its pose and scale are set.
    copy->transform().setParent(nullptr);
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    copy->transform().setLocalScale(templates[index]->transform().localScale());
    copy->setActive(true);
    return copy;
}

void ObjectPool::despawn(engine::GameObject* copy) {
    if (!copy) return;
    for (auto& s : slots_)
        for (auto& r : s.copies)
            if (r.get() == copy) {
                copy->setActive(false);
                return;
            }
}

int ObjectPool::liveCount(int index) const {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return 0;
    // Empty references can remain until the next spawn for this index, so they are skipped here.
    return static_cast<int>(std::count_if(slots_[index].copies.begin(), slots_[index].copies.end(),
                                          [](auto& r) { return r && r->activeSelf(); }));
}

ObjectPool* ObjectPool::inScene() {
    auto* o = engine::find("ObjectPool");
    return o ? o->getComponent<ObjectPool>() : nullptr;
}

}  // namespace kits
