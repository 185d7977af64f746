#pragma once
// What draws a RenderFrame on a GPU. The render system builds frames; a backend executes
// them. The OpenGL one is GlBackend.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RenderFrame;
class Mesh;
class Texture;

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void draw(const RenderFrame& frame) = 0;
    // The last drawn frame, rows from the top, RGBA8. False with `error` when there is none.
    virtual bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) = 0;
    // The context was lost or remade: every GPU object is gone and is made again on next use.
    virtual void contextLost() = 0;
    // Whether meshes with skin weights are bent by their palette while drawing (Mesh::gpuSkinned).
    virtual bool skinsOnGpu() const { return false; }
    // Make the GPU's copy of a texture ahead of its first draw (a scene being loaded), so that
    // frame does not pay for it. Only between frames, on the thread that draws.
    virtual void upload(const Texture&) {}
    virtual void upload(const Mesh&) {}
    // Draw a frame into a target of the frame's few pixels that is never shown nor read: what
    // its draws compile and upload is then ready for the frames that show them. Same rules.
    virtual void warmUp(const RenderFrame&) {}
};

}  // namespace engine
