#pragma once
// One frame's drawing, as plain data: what the render system decided (cameras, visible
// batches, lights, sky, fog, particles, the overlay) and what a backend executes. Tests read
// it without a GPU.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {

class Material;
class Mesh;
class Texture;

struct MeshBatch {
    const Mesh* mesh = nullptr;
    uint32_t submesh = 0;
    // Shadow casters draw runs of neighbouring submeshes in one call: depth alone matters there.
    uint32_t submeshCount = 1;
    bool coarse = false;  // the mesh's coarse triangles (Mesh::level)
    const Material* material = nullptr;
    uint32_t firstInstance = 0, instanceCount = 0;  // into RenderFrame::instances
    bool receiveShadows = true;
    Color tint{1, 1, 1, 1};  // times the material's colour; alpha below 1 blends
    // Point and spot lights reaching this batch: indices into RenderFrame::lights.
    static constexpr int kMaxLights = 4;
    uint8_t lightCount = 0;
    uint8_t lightIndex[kMaxLights] = {};
};

// A point or spot light as the shaders take it.
struct LocalLight {
    Vec3 position;
    Vec3 direction{0, 0, 1};  // spot: the cone's axis
    Color color;              // colour times intensity
    float range = 10;
    float cosOuter = -2;  // spot: cosine of the cone's half angle; point: below -1
    float cosInner = -1;  // spot: full strength inside this
    float inView = 1;     // how much of its reach the camera sees: a lamp behind it lights little in view
};

struct BillboardVertex {
    Vec3 position;  // world
    Vec2 uv;
    Color color;
};

struct BillboardBatch {
    const Texture* texture = nullptr;
    bool additive = false;
    uint32_t first = 0, count = 0;  // vertices into RenderFrame::billboards, 6 per quad
};

struct ViewPass {
    Mat4 view, projection;
    Vec3 cameraPosition;
    int x = 0, y = 0, width = 1, height = 1;  // pixels, origin top-left
    int clearFlags = 0;                       // Camera::ClearFlags
    Color background;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;  // back to front
    std::vector<BillboardBatch> billboards;
};

struct ShadowPass {
    bool enabled = false;
    Mat4 lightViewProjection;
    int resolution = 2048;
    float strength = 0.75f;
    std::vector<MeshBatch> casters;
};

struct RenderFrame {
    // Per drawn batch; the cap keeps a lamp-lit street within the frame budget.
    static constexpr int kMaxLightsPerBatch = MeshBatch::kMaxLights;
    // A batch whose box is more than kLargeBatch metres across corner to corner (the ground, a
    // city tile) takes fewer: a lamp lights a small part of it, and all of it pays for the lamp.
    static constexpr float kLargeBatch = 40;
    static constexpr int kMaxLightsPerLargeBatch = 3;
    int width = 1, height = 1;
    float sceneScale = 1;         // the 3D views are drawn at this fraction of the size, then stretched
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Color sunColor{0, 0, 0, 1};   // colour times intensity; black without a sun
    Color ambientSky, ambientEquator, ambientGround;
    int fogMode = 0;  // RenderSettings::FogMode
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
    const Material* sky = nullptr;
    std::vector<LocalLight> lights;  // point and spot lights in view
    ShadowPass shadow;
    std::vector<ViewPass> views;  // in drawing order
    std::vector<Mat4> instances;
    std::vector<BillboardVertex> billboards;
    Draw2D::Frame overlay;
    size_t drawnRenderers = 0, culledRenderers = 0;
};

}  // namespace engine
