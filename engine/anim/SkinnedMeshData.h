#pragma once
// A skeletal mesh as loaded: vertices with up to four joint weights, triangles in submeshes
// (each naming its material), the skeleton, and the animations the file holds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Skeleton.h"

namespace engine {

class SkinnedMeshData {
  public:
    struct Vertex {
        Vec3 position;
        Vec3 normal;
        Vec2 uv;
        uint8_t joints[4] = {0, 0, 0, 0};
        float weights[4] = {1, 0, 0, 0};  // sum to 1
    };
    struct Submesh {
        std::string name, material;
        uint32_t firstIndex = 0, indexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // front faces run clockwise seen from the front
    std::vector<Submesh> submeshes;
    Skeleton skeleton;
    std::vector<std::shared_ptr<AnimationClip>> animations;

    // The same vertices in fewer triangles, for where the model is small on screen or in the
    // shadow map: one range per submesh, into coarseIndices. Triangles whose corners follow
    // different joints are kept as they are, so no gap opens where a limb bends. Empty when
    // simplifying saves too little to be worth a second set.
    std::vector<uint32_t> coarseIndices;
    std::vector<Submesh> coarseSubmeshes;
    float coarseError = 0;  // model units: how far the coarse surface strays from the full one
    void buildCoarse();

    // Skinned positions (and normals, when asked) for joint skin matrices (model pose x inverse
    // bind). The CPU path: tests, picking and a renderer without skinning shaders.
    void skin(const std::vector<Mat4>& skinMatrices, std::vector<Vec3>& positions,
              std::vector<Vec3>* normals) const;
};

}  // namespace engine
