#pragma once
// A joint's or part's local transform, the unit that clips produce and poses blend.

#include "engine/core/Math.h"

namespace engine {

struct JointPose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale = Vec3::one();

    Mat4 matrix() const { return Mat4::trs(position, rotation, scale); }
};

}  // namespace engine
