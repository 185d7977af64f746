/*
 * Chains local joint transforms into model space in one forward pass, and inverts the chained rest
 * pose to get the bind inverses.
 */
#include "engine/anim/Skeleton.h"

namespace engine {

int Skeleton::find(std::string_view name) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return static_cast<int>(i);
    return -1;
}

void Skeleton::modelMatrices(const std::vector<JointPose>& local, std::vector<Mat4>& out) const {
    out.resize(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        // Joints beyond the end of a short pose fall back to their rest transform.
        Mat4 m = i < local.size() ? local[i].matrix() : joints[i].rest.matrix();
        int p = joints[i].parent;
        // The parent's matrix is already final because parents come first.
        out[i] = p >= 0 ? out[p] * m : m;
    }
}

void Skeleton::computeInverseBind() {
    std::vector<JointPose> rest;
    rest.reserve(joints.size());
    for (auto& j : joints) rest.push_back(j.rest);
    std::vector<Mat4> model;
    modelMatrices(rest, model);
    inverseBind.resize(model.size());
    for (size_t i = 0; i < model.size(); ++i) inverseBind[i] = model[i].inverse();
}

}  // namespace engine
