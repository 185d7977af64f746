#pragma once
// Joints in parent-before-child order with their rest pose, and the inverse bind matrices that
// take mesh vertices into each joint's space.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/JointPose.h"

namespace engine {

class Skeleton {
  public:
    struct Joint {
        std::string name;
        int parent = -1;  // always less than the joint's own index
        JointPose rest;
    };

    std::vector<Joint> joints;
    std::vector<Mat4> inverseBind;

    int find(std::string_view name) const;
    void computeInverseBind();
    // Model-space matrices of a local pose (one entry per joint).
    void modelMatrices(const std::vector<JointPose>& local, std::vector<Mat4>& out) const;
};

}  // namespace engine
