#pragma once
// Removal at the end of this frame, or after `delay` seconds of game time.

namespace engine {

class Behaviour;
class GameObject;

void Destroy(GameObject* object, float delay = 0);
void Destroy(Behaviour* component, float delay = 0);

}  // namespace engine
