#pragma once
// The render module's per-frame service. Cameras, mesh renderers, lights, particle emitters
// and line tracers join its lists while they are enabled, whether or not the system is
// installed yet. Each frame it picks the cameras to
// draw, culls and batches what they see, fits the sun's shadow map, builds the particle and
// tracer sprites, adds the 2D overlay and hands the frame to its backend.
//
// Without a backend (headless runs, tests) nothing is drawn and the overlay is dropped; set
// recordFrames to keep building frames for inspection.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Light;
class LineTracer;
class MeshRenderer;
class ParticleEmitter;
class RenderBackend;
class RenderWarmUp;

class RenderSystem : public System {
  public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    static RenderSystem* current();  // the running engine's, or null
    // The player may turn the sun's shadows off on a slow device; lights keep their own setting.
    static inline bool shadowsAllowed = true;
    // The fraction of the window's size the 3D scene is drawn at (0.25 to 1) before it is
    // stretched to fill it; the overlay is always drawn at full size.
    static inline float renderScale = 1;
    // Frames per second the player allows (0: no cap of theirs); the window's loop waits for it.
    static inline int frameRateCap = 0;

    void render() override;
    void sceneChanged() override;  // a new scene starts from the default lighting settings
    bool preloadStep(std::chrono::steady_clock::time_point until) override;  // the warm-up's
    FrameOrder order() const override { return FrameOrder::Render; }

    static void add(Camera* c);
    static void remove(Camera* c);
    static void add(MeshRenderer* r);
    static void remove(MeshRenderer* r);
    static void add(Light* l);
    static void remove(Light* l);
    static void add(ParticleEmitter* e);
    static void remove(ParticleEmitter* e);
    static void add(LineTracer* t);
    static void remove(LineTracer* t);

    Camera* mainCamera() const;
    static std::vector<Camera*> cameras();
    static size_t rendererCount();

    // While the window is in the background: no GPU calls at all, the overlay is dropped.
    void setSuspended(bool on) { suspended_ = on; }
    bool suspended() const { return suspended_; }
    // Called after each drawn frame (the window swaps its buffers here).
    void setPresenter(std::function<void()> present) { present_ = std::move(present); }
    RenderBackend* backend() const { return backend_.get(); }
    // What the scene being loaded will draw; only with a backend (headless runs draw nothing).
    RenderWarmUp* warmUp() const { return backend_ ? warmUp_.get() : nullptr; }

    bool recordFrames = false;
    const RenderFrame& lastFrame() const { return frame_; }
    void buildFrame(RenderFrame& out);  // what render() would draw now

    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
    bool saveScreenshot(const std::string& file, std::string& error);  // the last drawn frame as PNG

  private:
    void buildView(RenderFrame& f, const Camera& cam);
    void buildShadow(RenderFrame& f, const Camera& cam, const Light& sun);
    void gatherLights(RenderFrame& f, const Camera& cam);
    void buildBillboards(RenderFrame& f, ViewPass& v, const Camera& cam);

    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<RenderWarmUp> warmUp_;
    std::function<void()> present_;
    bool suspended_ = false;
    RenderFrame frame_;
};

}  // namespace engine
