#pragma once
// Shows the SkinnedModel or VertexAnimModel of this object or, failing that, of its nearest
// ancestor (a body drawn on a pivot the gesture clips turn) through its MeshRenderer: the pose is
// skinned (or the frames blended) on the CPU after animation each frame and handed to the
// renderer as an ordinary mesh, which it uploads again. When the backend skins on the GPU (and
// the skeleton fits its palette) a skeletal mesh is uploaded once in the bind pose and only
// its joint palette changes per frame; frame blending of vertex-animated meshes stays here.
// When nothing is drawn (a render system without a backend) the mesh stays as first built.

#include <memory>
#include <vector>

#include "engine/anim/PoseListener.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Mesh;

class SkinnedMeshData;

class SkinnedMeshRenderer : public Behaviour, public PoseListener {
  public:
    bool preferGpu = true;  // false: always skin on the CPU (pictures to compare, debugging)

    static void describe(Describe<SkinnedMeshRenderer>& d);
    void preload() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void posed() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    bool skinsOnGpu() const { return gpu_; }

  private:
    void build();
    bool wantsGpu(const SkinnedMeshData& d) const;
    void poseOnGpu(const std::vector<Mat4>& palette);
    std::shared_ptr<Mesh> mesh_;
    const void* builtFrom_ = nullptr;
    bool gpu_ = false;
    Vec3 bindMin_, bindMax_;
};

// Registers SkinnedMeshRenderer for content (with the render module).
void registerAnimRenderTypes();

}  // namespace engine
