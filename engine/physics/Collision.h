#pragma once
// What a behaviour is told when its object's collider starts touching another solid collider.
// The pointers are valid during the callback only; keep a Ref for anything longer.

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    Collider* thisCollider = nullptr;  // which of this object's colliders was touched
    Vec3 point;                        // deepest contact point, world space
    Vec3 normal;                       // unit, pointing from the other collider toward this one
    Vec3 relativeVelocity;             // this side's velocity minus the other's at the point, before impact
};

}  // namespace engine
