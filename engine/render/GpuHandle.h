#pragma once
// What a graphics backend keeps for an uploaded texture or mesh. The owner (Texture, Mesh) holds
// it so the GPU copy dies with the data; the backend frees the GPU object when that happens.

namespace engine {

class GpuHandle {
  public:
    virtual ~GpuHandle() = default;
};

}  // namespace engine
