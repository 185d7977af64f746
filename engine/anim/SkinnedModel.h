#pragma once
// A skeletal mesh on an object: the shared mesh data, the current local pose of each joint (set
// by Animation or Animator), and the matrices a renderer needs: joint model-space matrices and
// skin matrices (model pose times inverse bind), recomputed once per frame after animation.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkinnedMeshData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class SkinnedModel : public Behaviour {
  public:
    std::string model;  // IQM file, relative to the content folder
    // Two-joint reaches solved after every pose, each "upper,lower,end,goal": the upper and lower
    // joints turn so that the end joint meets the goal joint (a mech whose hands are posed apart
    // from its arms: the arms follow the hands).
    std::vector<std::string> ik;

    static void describe(Describe<SkinnedModel>& d);
    void preload() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    const std::shared_ptr<const SkinnedMeshData>& data() const { return data_; }
    void setData(std::shared_ptr<const SkinnedMeshData> data);  // resets the pose to rest

    const std::vector<JointPose>& localPose() const { return local_; }
    void setLocalPose(int joint, const JointPose& pose);
    void resetToRest();

    // Bring the matrices up to date (the animation system does this every frame).
    void updateMatrices();
    const std::vector<Mat4>& jointMatrices() const { return model_; }  // model space
    const std::vector<Mat4>& skinMatrices() const { return skin_; }
    int jointIndex(const std::string& name) const;
    Mat4 jointWorldMatrix(int joint);

    // Cached load of a model file; null and one log line when missing or faulty.
    static std::shared_ptr<const SkinnedMeshData> loadShared(const std::string& file);

  private:
    struct Reach {
        int upper, lower, end, goal;
    };
    void resolveReaches();
    void solve(const Reach& r);

    std::shared_ptr<const SkinnedMeshData> data_;
    std::vector<Reach> reaches_;
    bool reachesResolved_ = false;
    std::vector<JointPose> local_;
    std::vector<Mat4> model_, skin_;
    bool dirty_ = true;
};

}  // namespace engine
