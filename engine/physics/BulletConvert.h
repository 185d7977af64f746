#pragma once
// Conversions between the engine's maths types and Bullet's. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace engine
