#pragma once
// A change of axes between a file format's convention and ours (y up, +z forward, x right),
// as a signed permutation. A mirroring change also turns rotations and triangle winding around.

#include "engine/anim/JointPose.h"

namespace engine {

class AxisConversion {
  public:
    // out[i] = sign[i] * in[axis[i]]
    constexpr AxisConversion(int ax, float sx, int ay, float sy, int az, float sz)
        : axis_{ax, ay, az}, sign_{sx, sy, sz} {}

    Vec3 point(Vec3 v) const {
        float in[3] = {v.x, v.y, v.z};
        return {sign_[0] * in[axis_[0]], sign_[1] * in[axis_[1]], sign_[2] * in[axis_[2]]};
    }
    Vec3 scale(Vec3 v) const {
        float in[3] = {v.x, v.y, v.z};
        return {in[axis_[0]], in[axis_[1]], in[axis_[2]]};
    }
    // M q M^-1: the vector part turns like an axial vector.
    Quat rotation(Quat q) const {
        Vec3 v = point({q.x, q.y, q.z}) * determinant();
        return {v.x, v.y, v.z, q.w};
    }
    JointPose pose(const JointPose& p) const {
        return {point(p.position), rotation(p.rotation), scale(p.scale)};
    }
    float determinant() const {
        // Sign of the permutation (even for cyclic orders) times the signs.
        bool even = (axis_[0] == 0 && axis_[1] == 1) || (axis_[0] == 1 && axis_[1] == 2) ||
                    (axis_[0] == 2 && axis_[1] == 0);
        return (even ? 1.0f : -1.0f) * sign_[0] * sign_[1] * sign_[2];
    }
    bool mirrors() const { return determinant() < 0; }

  private:
    int axis_[3];
    float sign_[3];
};

}  // namespace engine
