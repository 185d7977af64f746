#pragma once
// A half-line: where it starts and the unit direction it runs in.

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
