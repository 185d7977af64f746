#pragma once
// Objects of the loaded scene: "/Root/Child" by path, or a bare name for the first active
// object of that name.

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

GameObject* find(std::string_view pathOrName);
std::vector<GameObject*> findWithTag(std::string_view tag);

}  // namespace engine
