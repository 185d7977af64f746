#pragma once
// The OpenGL backend: draws RenderFrames with OpenGL 3.3 core, using only what OpenGL ES 3.0
// also has. Frames are drawn straight into the window's back buffer; with keepFrames (or not
// presenting at all) they are drawn into an offscreen target instead, which can be read back at
// any time (screenshots) and is then copied to the window. Every GL call of the engine lives in
// GlBackend.cpp. Needs a current context; construct it after the window made one.

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class GlBackend : public RenderBackend {
  public:
    GlBackend();
    ~GlBackend() override;

    void draw(const RenderFrame& frame) override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) override;
    void contextLost() override;
    bool skinsOnGpu() const override { return true; }
    void upload(const Texture& texture) override;
    void upload(const Mesh& mesh) override;
    void warmUp(const RenderFrame& frame) override;

    // Draw into the offscreen target only (tests and benchmarks read it back).
    bool presentToWindow = true;
    // Keep each frame offscreen for readPixels, at the cost of a full-frame copy to the window
    // and the target's memory: for runs that take screenshots. Frames are kept too when the
    // window has no depth buffer of its own.
    bool keepFrames = false;
    bool keepsFrames() const;
    std::string rendererName() const;  // GL_RENDERER
    void finish();                     // wait until the GPU has drawn everything (measurements)

    struct State;

  private:
    std::unique_ptr<State> s_;
};

}  // namespace engine
