#pragma once
// Shows this object's SkinnedModel or VertexAnimModel through its MeshRenderer: the pose is
// skinned (or the frames blended) on the CPU after animation each frame and handed to the
// renderer as an ordinary mesh, which it uploads again. This is the whole bridge between
// animation and drawing; skinning on the GPU would replace posed() and nothing else.

#include <memory>

#include "engine/anim/PoseListener.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Describe.h"

namespace engine {

class Mesh;

class SkinnedMeshRenderer : public Behaviour, public PoseListener {
  public:
    static void describe(Describe<SkinnedMeshRenderer>&) {}
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void posed() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

  private:
    void build();
    std::shared_ptr<Mesh> mesh_;
    const void* builtFrom_ = nullptr;
    std::vector<Vec3> positions_, normals_;
};

// Registers SkinnedMeshRenderer for content (with the render module).
void registerAnimRenderTypes();

}  // namespace engine
