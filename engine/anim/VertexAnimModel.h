#pragma once
// A vertex-animated mesh on an object: the shared frames and the weights of the frames to show
// (set by Animation or Animator). A renderer blends the two heaviest frames on the GPU;
// blendedPositions() is the exact CPU blend of all of them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/VertexAnimMeshData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class VertexAnimModel : public Behaviour {
  public:
    std::string model;  // MD2 file, relative to the content folder

    static void describe(Describe<VertexAnimModel>& d);
    void preload() override;
    void awake() override;

    const std::shared_ptr<const VertexAnimMeshData>& data() const { return data_; }
    void setData(std::shared_ptr<const VertexAnimMeshData> data);

    const std::vector<std::pair<int, float>>& frameWeights() const { return weights_; }
    void setFrameWeights(const std::vector<std::pair<int, float>>& weights) { weights_ = weights; }
    // The two heaviest frames and how far to blend from the first to the second.
    void primaryBlend(int& a, int& b, float& t) const;
    void blendedPositions(std::vector<Vec3>& out, std::vector<Vec3>* normals = nullptr) const;

  private:
    std::shared_ptr<const VertexAnimMeshData> data_;
    std::vector<std::pair<int, float>> weights_{{0, 1.0f}};
};

}  // namespace engine
