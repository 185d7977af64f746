/*
 * Looks up objects in the current engine's scene: text starting with a slash goes to the path
 * search, any other, even empty, to the name search.
 */
#include "engine/core/Find.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject* find(std::string_view pathOrName) {
    auto& s = Engine::current().scene();
    if (!pathOrName.empty() && pathOrName[0] == '/') return s.findPath(pathOrName);
    return s.findActiveByName(pathOrName);
}

std::vector<GameObject*> findWithTag(std::string_view tag) {
    return Engine::current().scene().findWithTag(tag);
}

}  // namespace engine
