#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemList.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineTracer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWarmUp.h"

namespace engine {
namespace {

// The six planes of a view-projection's frustum, each (n, d) with n.p + d >= 0 inside.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vec4 a, Vec4 b, float s) {
            return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
        };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
        for (auto& p : planes) {
            float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (l > 0) p = {p.x / l, p.y / l, p.z / l, p.w / l};
        }
    }
    // How much of a sphere lies inside, roughly: 1 when all of it does, falling to 0 as it leaves
    // through any one plane.
    float share(Vec3 c, float r) const {
        float s = 1;
        for (auto& p : planes)
            s = std::min(s, std::clamp((p.x * c.x + p.y * c.y + p.z * c.z + p.w + r) / (2 * r), 0.0f, 1.0f));
        return s;
    }
    bool sees(Vec3 c, float r) const {
        for (auto& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

struct WorldBounds {
    Vec3 centre;
    float radius;
    float scale;  // the largest of the transform's scales
};

WorldBounds boundsOf(const Mesh& mesh, const Mat4& m) {
    float sx = m.transformVector({1, 0, 0}).length(), sy = m.transformVector({0, 1, 0}).length(),
          sz = m.transformVector({0, 0, 1}).length();
    float scale = std::max({sx, sy, sz});
    return {m.transformPoint(mesh.boundsCentre()), mesh.boundsRadius() * scale, scale};
}

// A mesh's coarse triangles are drawn where they stray from the full surface by less than
// this many pixels of the view, or texels of the shadow map (whose filter blurs them anyway).
// The simplifier's figure bounds the worst corner: the outline moves far less.
constexpr float kCoarsePixels = 3.0f;
constexpr float kCoarseTexels = 2.0f;

bool coarseFits(const Mesh& mesh, const WorldBounds& b, float unitsAllowed) {
    return mesh.hasCoarse() && mesh.coarseError * b.scale < unitsAllowed;
}

// World units one pixel of the view spans at the mesh's nearest point.
float pixelSizeAt(const ViewPass& v, const WorldBounds& b) {
    float perPixel =
        2.0f / (static_cast<float>(std::max(1, v.height)) * std::max(v.projection.at(1, 1), 1e-6f));
    bool perspective = v.projection.at(3, 2) != 0;
    return perspective ? perPixel * std::max(distance(b.centre, v.cameraPosition) - b.radius, 0.1f)
                       : perPixel;
}

bool beyondDrawDistance(const MeshRenderer& mr, const WorldBounds& b, Vec3 eye) {
    return mr.drawDistance > 0 && distance(b.centre, eye) - b.radius > mr.drawDistance;
}

// A lamp's light at a distance, as the shaders fade it: full at the lamp, nothing at its range.
float falloff(float distance, float range) {
    float q = std::min(distance / range, 1.0f);
    float k = 1 - q * q;
    return k * k / (1 + 4 * q * q);
}

// The lights that matter most for a box, at most kMaxLightsPerBatch: each pixel of the batch pays
// for every one, whether it reaches that pixel or not. A light weighs its brightness where it
// meets the box and how much of its reach is in view, less the farther it is from the camera:
// inside a large box (a city tile) every lamp meets it at full strength, and the ones round the
// player are the ones seen. A large box takes fewer: each lamp lights a small part of it.
void pickLights(const RenderFrame& f, const Vec3& eye, MeshBatch& b, Vec3 lo, Vec3 hi) {
    constexpr float kNear = 20;  // metres from the camera at which a light counts half
    int cap = (hi - lo).length() > RenderFrame::kLargeBatch ? RenderFrame::kMaxLightsPerLargeBatch
                                                            : RenderFrame::kMaxLightsPerBatch;
    struct Pick {
        float weight;
        uint8_t index;
    };
    Pick best[RenderFrame::kMaxLightsPerBatch];
    int n = 0;
    for (size_t i = 0; i < f.lights.size(); ++i) {
        const LocalLight& l = f.lights[i];
        Vec3 c{std::clamp(l.position.x, lo.x, hi.x), std::clamp(l.position.y, lo.y, hi.y),
               std::clamp(l.position.z, lo.z, hi.z)};
        float d = distance(c, l.position);
        if (d > l.range) continue;
        float seen = distance(eye, l.position) / kNear;
        float w = (l.color.r * 0.3f + l.color.g * 0.59f + l.color.b * 0.11f) * falloff(d, l.range) *
                  l.inView / (1 + seen * seen);
        if (n == cap && w <= best[n - 1].weight) continue;
        int at = n < cap ? n++ : n - 1;
        while (at > 0 && best[at - 1].weight < w) {
            best[at] = best[at - 1];
            --at;
        }
        best[at] = {w, static_cast<uint8_t>(i)};
    }
    b.lightCount = static_cast<uint8_t>(n);
    for (int k = 0; k < n; ++k) b.lightIndex[k] = best[k].index;
}

bool meets(const Frustum* box, Vec3 lo, Vec3 hi) {
    if (!box) return false;
    Vec3 half = (hi - lo) * 0.5f;
    return box->sees(lo + half, half.length());
}

struct BatchKey {
    const Mesh* mesh;
    uint32_t submesh;
    const Material* material;
    bool receiveShadows;
    Color tint{1, 1, 1, 1};
    uint32_t submeshCount = 1;
    bool coarse = false;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        size_t h = std::hash<const void*>()(k.mesh);
        h = h * 31 + k.submesh;
        h = h * 31 + k.submeshCount * 2 + k.coarse;
        h = h * 31 + std::hash<const void*>()(k.material);
        h = h * 31 + std::hash<float>()(k.tint.r + 3 * k.tint.g + 7 * k.tint.b + 11 * k.tint.a);
        return h * 2 + k.receiveShadows;
    }
};

// Groups instances by mesh, submesh and material, then writes them out as instanced batches.
// Each group keeps the box round its instances, to pick the lights that reach it.
class Batcher {
  public:
    void add(const BatchKey& key, const Mat4& m, const WorldBounds& b) {
        auto [it, fresh] = index_.try_emplace(key, groups_.size());
        if (fresh)
            groups_.push_back({key,
                               {},
                               b.centre - Vec3{b.radius, b.radius, b.radius},
                               b.centre + Vec3{b.radius, b.radius, b.radius}});
        Group& g = groups_[it->second];
        g.matrices.push_back(m);
        g.lo = {std::min(g.lo.x, b.centre.x - b.radius), std::min(g.lo.y, b.centre.y - b.radius),
                std::min(g.lo.z, b.centre.z - b.radius)};
        g.hi = {std::max(g.hi.x, b.centre.x + b.radius), std::max(g.hi.y, b.centre.y + b.radius),
                std::max(g.hi.z, b.centre.z + b.radius)};
    }
    // Only batches that meet the shadow box sample the map (none without a box).
    void emit(RenderFrame& f, std::vector<MeshBatch>& out, Vec3 eye, const Frustum* shadowBox = nullptr) {
        // Smallest first: the large surfaces (the ground, whole city tiles) come last, when the
        // depth test already throws away their hidden pixels before they are shaded.
        auto size = [](const Group& g) { return (g.hi - g.lo).length(); };
        std::stable_sort(groups_.begin(), groups_.end(),
                         [&](const Group& a, const Group& b) { return size(a) < size(b); });
        index_.clear();  // its places are stale now; a batcher is emptied by emitting it
        for (auto& g : groups_) {
            MeshBatch b;
            b.mesh = g.key.mesh;
            b.submesh = g.key.submesh;
            b.submeshCount = g.key.submeshCount;
            b.coarse = g.key.coarse;
            b.material = g.key.material;
            b.receiveShadows = g.key.receiveShadows && meets(shadowBox, g.lo, g.hi);
            b.tint = g.key.tint;
            b.firstInstance = static_cast<uint32_t>(f.instances.size());
            b.instanceCount = static_cast<uint32_t>(g.matrices.size());
            f.instances.insert(f.instances.end(), g.matrices.begin(), g.matrices.end());
            pickLights(f, eye, b, g.lo, g.hi);
            out.push_back(b);
        }
        groups_.clear();
    }

  private:
    struct Group {
        BatchKey key;
        std::vector<Mat4> matrices;
        Vec3 lo, hi;
    };
    std::unordered_map<BatchKey, size_t, BatchKeyHash> index_;
    std::vector<Group> groups_;
};

bool coversScreen(const Camera& c) {
    return c.clearFlags != Camera::kClearDepthOnly && c.viewportPosition.x <= 0 &&
           c.viewportPosition.y <= 0 && c.viewportPosition.x + c.viewportSize.x >= 1 &&
           c.viewportPosition.y + c.viewportSize.y >= 1;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), warmUp_(std::make_unique<RenderWarmUp>()) {
    Draw2D::setAccepting(true);
}

RenderSystem::~RenderSystem() {
    Draw2D::setAccepting(false);
}

RenderSystem* RenderSystem::current() {
    Engine* e = Engine::tryCurrent();
    return e ? e->system<RenderSystem>() : nullptr;
}

void RenderSystem::sceneChanged() {
    RenderSettings::reset();
    warmUp_->dropPending();
}

bool RenderSystem::preloadStep(std::chrono::steady_clock::time_point until) {
    // In the background no GPU call is allowed: the rest waits for the next load.
    if (!backend_ || suspended_) return true;
    return warmUp_->step(*backend_, until);
}

void RenderSystem::add(Camera* c) {
    SystemList<Camera>::shared().add(c);
}
void RenderSystem::remove(Camera* c) {
    SystemList<Camera>::shared().remove(c);
}
void RenderSystem::add(MeshRenderer* r) {
    SystemList<MeshRenderer>::shared().add(r);
}
void RenderSystem::remove(MeshRenderer* r) {
    SystemList<MeshRenderer>::shared().remove(r);
}
void RenderSystem::add(Light* l) {
    SystemList<Light>::shared().add(l);
}
void RenderSystem::remove(Light* l) {
    SystemList<Light>::shared().remove(l);
}
void RenderSystem::add(ParticleEmitter* e) {
    SystemList<ParticleEmitter>::shared().add(e);
}
void RenderSystem::remove(ParticleEmitter* e) {
    SystemList<ParticleEmitter>::shared().remove(e);
}
void RenderSystem::add(LineTracer* t) {
    SystemList<LineTracer>::shared().add(t);
}
void RenderSystem::remove(LineTracer* t) {
    SystemList<LineTracer>::shared().remove(t);
}

std::vector<Camera*> RenderSystem::cameras() {
    return SystemList<Camera>::shared().snapshot();
}
size_t RenderSystem::rendererCount() {
    return SystemList<MeshRenderer>::shared().size();
}

Camera* RenderSystem::mainCamera() const {
    Camera* best = nullptr;
    SystemList<Camera>::shared().each([&](Camera* c) {
        if (!best || c->depth > best->depth) best = c;
    });
    return best;
}

void RenderSystem::render() {
    if (suspended_) {
        Draw2D::take();
        return;
    }
    if (!backend_ && !recordFrames) {
        Draw2D::take();
        return;
    }
    buildFrame(frame_);
    if (!backend_) return;
    backend_->draw(frame_);
    if (present_) present_();
}

void RenderSystem::buildFrame(RenderFrame& f) {
    Draw2D::Frame overlay = std::move(f.overlay);  // last frame's: its storage takes this one's
    f = RenderFrame{};
    f.width = Screen::width();
    f.height = Screen::height();
    f.sceneScale = renderScale;
    Draw2D::take(overlay);
    f.overlay = std::move(overlay);
    f.ambientSky = RenderSettings::ambientSkyColor();
    f.ambientEquator = RenderSettings::ambientEquatorColor();
    f.ambientGround = RenderSettings::ambientGroundColor();
    f.fogMode = static_cast<int>(RenderSettings::fogMode());
    f.fogColor = RenderSettings::fogColor();
    f.fogStart = RenderSettings::fogStart();
    f.fogEnd = RenderSettings::fogEnd();
    f.fogDensity = RenderSettings::fogDensity();
    auto sky = RenderSettings::skybox();
    f.sky = sky && sky->isSky() ? sky.get() : nullptr;

    const Light* sun = nullptr;
    for (const Light* l : SystemList<Light>::shared().items())
        if (l->kind == Light::kDirectional) {
            sun = l;
            break;
        }
    if (sun) {
        f.sunDirection = sun->transform().forward().normalized();
        float k = std::max(0.0f, sun->intensity);
        f.sunColor = {sun->color.r * k, sun->color.g * k, sun->color.b * k, 1};
    }

    // Draw from the top camera down until one covers the whole screen; what lies under it
    // would be painted over anyway.
    std::vector<Camera*> order = SystemList<Camera>::shared().snapshot();
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    std::vector<Camera*> drawn;
    for (Camera* c : order) {
        drawn.push_back(c);
        if (coversScreen(*c)) break;
    }
    std::reverse(drawn.begin(), drawn.end());
    if (!drawn.empty() && sun && sun->shadows && shadowsAllowed && sun->intensity > 0)
        buildShadow(f, *drawn.back(), *sun);
    if (!drawn.empty()) gatherLights(f, *drawn.back());
    for (Camera* c : drawn) buildView(f, *c);
}

void RenderSystem::buildView(RenderFrame& f, const Camera& cam) {
    ViewPass v;
    v.view = cam.viewMatrix();
    v.projection = cam.projectionMatrix();
    v.cameraPosition = cam.transform().position();
    auto r = cam.pixelRect();
    v.x = static_cast<int>(r.x);
    v.y = static_cast<int>(r.y);
    v.width = static_cast<int>(r.w);
    v.height = static_cast<int>(r.h);
    v.clearFlags = cam.clearFlags;
    v.background = cam.backgroundColor;
    Frustum frustum(v.projection * v.view);
    // With nothing cast into the map there is nothing for a receiver to find in it.
    std::optional<Frustum> shadowBox;
    if (f.shadow.enabled && !f.shadow.casters.empty()) shadowBox.emplace(f.shadow.lightViewProjection);
    const Frustum* box = shadowBox ? &*shadowBox : nullptr;

    Batcher opaque;
    struct Sorted {
        float distance;
        MeshBatch batch;
        Mat4 matrix;
    };
    std::vector<Sorted> transparent;
    for (MeshRenderer* mr : SystemList<MeshRenderer>::shared().items()) {
        const Mesh* mesh = mr->meshData().get();
        if (mr->shadowsOnly || !mesh || mesh->submeshes.empty() || mr->sharedMaterials().empty()) continue;
        const Mat4& m = mr->transform().localToWorld();
        WorldBounds b = boundsOf(*mesh, m);
        if (!frustum.sees(b.centre, b.radius) || beyondDrawDistance(*mr, b, v.cameraPosition)) {
            ++f.culledRenderers;
            continue;
        }
        ++f.drawnRenderers;
        bool coarse = coarseFits(*mesh, b, kCoarsePixels * pixelSizeAt(v, b));
        const auto& level = mesh->level(coarse);
        for (uint32_t s = 0; s < level.size(); ++s) {
            if (level[s].indexCount == 0) continue;
            const Material* mat = mr->materialFor(s);
            if (!mat || mat->isSky()) continue;
            // A see-through tint draws the mesh blended, after the opaque scene.
            if (mat->transparent || mr->tint.a < 1) {
                MeshBatch batch;
                batch.mesh = mesh;
                batch.submesh = s;
                batch.coarse = coarse;
                batch.material = mat;
                batch.instanceCount = 1;
                Vec3 r{b.radius, b.radius, b.radius};
                batch.receiveShadows = mr->receiveShadows && meets(box, b.centre - r, b.centre + r);
                batch.tint = mr->tint;
                pickLights(f, v.cameraPosition, batch, b.centre - r, b.centre + r);
                transparent.push_back({distance(b.centre, v.cameraPosition), batch, m});
            } else {
                opaque.add({mesh, s, mat, mr->receiveShadows, mr->tint, 1, coarse}, m, b);
            }
        }
    }
    opaque.emit(f, v.opaque, v.cameraPosition, box);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
    for (auto& t : transparent) {
        t.batch.firstInstance = static_cast<uint32_t>(f.instances.size());
        f.instances.push_back(t.matrix);
        v.transparent.push_back(t.batch);
    }
    buildBillboards(f, v, cam);
    f.views.push_back(std::move(v));
}

void RenderSystem::gatherLights(RenderFrame& f, const Camera& cam) {
    // Point and spot lights whose reach is in view, nearest the camera first; the list is capped
    // because batches index it with a byte. Far lamps fade out and then light no pixel at all:
    // their glow still shows them, and fog has all but hidden what they would light.
    constexpr size_t kMaxFrameLights = 255;
    constexpr float kFadeFrom = 50, kFadeTo = 80;  // metres from the camera to the lamp's reach
    Frustum frustum(cam.projectionMatrix() * cam.viewMatrix());
    Vec3 eye = cam.transform().position();
    struct Found {
        float distance;
        LocalLight light;
    };
    std::vector<Found> found;
    for (const Light* l : SystemList<Light>::shared().items()) {
        if (l->kind == Light::kDirectional || l->intensity <= 0 || l->range <= 0) continue;
        Vec3 p = l->transform().position();
        if (!frustum.sees(p, l->range)) continue;
        float reach = std::max(0.0f, distance(p, eye) - l->range);
        float fade = 1 - std::clamp((reach - kFadeFrom) / (kFadeTo - kFadeFrom), 0.0f, 1.0f);
        if (fade <= 0) continue;
        LocalLight out;
        out.position = p;
        out.direction = l->transform().forward().normalized();
        float k = l->intensity * fade * fade * (3 - 2 * fade);
        out.color = {l->color.r * k, l->color.g * k, l->color.b * k, 1};
        out.range = l->range;
        out.inView = frustum.share(p, l->range);
        if (l->kind == Light::kSpot) {
            float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
            out.cosOuter = std::cos(half);
            out.cosInner = std::cos(half * 0.7f);
        }
        found.push_back({distance(p, eye), out});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    if (found.size() > kMaxFrameLights) found.resize(kMaxFrameLights);
    for (auto& x : found) f.lights.push_back(x.light);
}

void RenderSystem::buildShadow(RenderFrame& f, const Camera& cam, const Light& sun) {
    // The map covers the first shadowDistance metres of the view, boxed tightly in the sun's
    // space: its casters are the few things that move, so a small box spends its texels on them.
    float d = std::max(cam.nearClipPlane + 0.5f, std::min(sun.shadowDistance, cam.farClipPlane));
    float t = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
    float a = cam.aspect();
    const Transform& ct = cam.transform();
    Vec3 eye = ct.position(), ahead = ct.forward(), camUp = ct.up(), camRight = ct.right();

    Vec3 fwd = sun.transform().forward().normalized();
    Vec3 up = std::fabs(fwd.y) < 0.99f ? Vec3::up() : Vec3::right();
    Vec3 right = cross(up, fwd).normalized();
    up = cross(fwd, right);
    Mat4 view;
    view.at(0, 0) = right.x, view.at(0, 1) = right.y, view.at(0, 2) = right.z;
    view.at(1, 0) = up.x, view.at(1, 1) = up.y, view.at(1, 2) = up.z;
    view.at(2, 0) = -fwd.x, view.at(2, 1) = -fwd.y, view.at(2, 2) = -fwd.z;

    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (float z : {cam.nearClipPlane, d})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vec3 p = eye + ahead * z + camRight * (sx * z * t * a) + camUp * (sy * z * t);
                Vec3 q{dot(p, right), dot(p, up), dot(p, fwd)};
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
            }
    // A square whose side moves in steps of kSideStep and whose centre moves in whole texels:
    // the texels keep their size and place while the camera turns a little, so edges do not crawl.
    constexpr float kSideStep = 4;
    float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) / kSideStep) * kSideStep;
    float radius = 0.5f * side;
    int res = std::clamp(sun.shadowResolution, 256, 4096);
    float texel = side / static_cast<float>(res);
    float cx = std::floor(0.5f * (lo.x + hi.x) / texel) * texel,
          cy = std::floor(0.5f * (lo.y + hi.y) / texel) * texel;
    const float behind = 150;  // casters this far towards the sun still throw shadows in
    Mat4 proj = Mat4::orthographic(cx - radius, cx + radius, cy - radius, cy + radius, lo.z - behind, hi.z);

    ShadowPass& s = f.shadow;
    s.enabled = true;
    s.lightViewProjection = proj * view;
    s.resolution = res;
    s.strength = clamp01(sun.shadowStrength);
    Frustum frustum(s.lightViewProjection);
    Batcher casters;
    for (MeshRenderer* mr : SystemList<MeshRenderer>::shared().items()) {
        if (!mr->castShadows || mr->tint.a < 1) continue;  // a fading flash throws no shadow
        const Mesh* mesh = mr->meshData().get();
        if (!mesh || mesh->submeshes.empty()) continue;
        const Mat4& m = mr->transform().localToWorld();
        WorldBounds b = boundsOf(*mesh, m);
        if (!frustum.sees(b.centre, b.radius) || beyondDrawDistance(*mr, b, eye)) continue;
        auto casts = [&](uint32_t i) {
            const Material* mat = mr->materialFor(i);
            return mat && !mat->transparent && mat->castShadows && !mat->isSky();
        };
        // Depth alone matters here: each run of casting submeshes that lie next to each other in
        // the index list is one draw, whatever their materials (a city tile takes a few calls,
        // not one per material).
        bool coarse = coarseFits(*mesh, b, kCoarseTexels * texel);
        const auto& sm = mesh->level(coarse);
        auto n = static_cast<uint32_t>(sm.size());
        for (uint32_t i = 0; i < n;) {
            if (!casts(i) || sm[i].indexCount == 0) {
                ++i;
                continue;
            }
            uint32_t j = i + 1;
            while (j < n && casts(j) && sm[j].firstIndex == sm[j - 1].firstIndex + sm[j - 1].indexCount) ++j;
            casters.add({mesh, i, nullptr, false, {1, 1, 1, 1}, j - i, coarse}, m, b);
            i = j;
        }
    }
    casters.emit(f, s.casters, eye);
}

void RenderSystem::buildBillboards(RenderFrame& f, ViewPass& v, const Camera& cam) {
    Vec3 right = cam.transform().right(), up = cam.transform().up();
    auto push = [&](const Texture* tex, bool additive) {
        if (v.billboards.empty() || v.billboards.back().texture != tex ||
            v.billboards.back().additive != additive)
            v.billboards.push_back({tex, additive, static_cast<uint32_t>(f.billboards.size()), 0});
    };
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color ca, Color cb, Color cc, Color cd) {
        BillboardVertex q[6] = {{a, {0, 0}, ca}, {b, {1, 0}, cb}, {c, {1, 1}, cc},
                                {a, {0, 0}, ca}, {c, {1, 1}, cc}, {d, {0, 1}, cd}};
        f.billboards.insert(f.billboards.end(), q, q + 6);
        v.billboards.back().count += 6;
    };
    Frustum frustum(v.projection * v.view);
    for (ParticleEmitter* e : SystemList<ParticleEmitter>::shared().items()) {
        if (e->particles().empty()) continue;
        push(e->sprite(), e->additive);
        for (auto& p : e->particles()) {
            Vec3 c = e->worldPosition(p);
            float h = e->sizeAt(p) * 0.5f;
            if (!frustum.sees(c, h * 1.5f)) continue;
            Color col = e->colorAt(p);
            Vec3 rx = right * h, uy = up * h;
            if (e->stretch > 0) {
                // A streak along the way it moves, turned to face the camera about that line.
                Vec3 vel = e->worldSpace ? p.velocity : e->transform().rotation() * p.velocity;
                float speed = vel.length();
                if (speed > 1e-4f) {
                    Vec3 along = vel * (1.0f / speed);
                    Vec3 side = cross(along, v.cameraPosition - c);
                    if (side.length() > 1e-5f) {
                        rx = side.normalized() * h;
                        uy = along * (h + 0.5f * speed * e->stretch);
                    }
                }
            }
            quad(c - rx + uy, c + rx + uy, c + rx - uy, c - rx - uy, col, col, col, col);
        }
    }
    for (LineTracer* t : SystemList<LineTracer>::shared().items()) {
        if (!t->visible()) continue;
        float fade = t->fade();
        if (fade <= 0) continue;
        push(nullptr, t->additive);
        size_t n = t->positions.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            Vec3 a = t->worldPoint(i), b = t->worldPoint(i + 1);
            Vec3 side = cross(b - a, v.cameraPosition - a).normalized() * (t->width * 0.5f);
            auto colorAt = [&](size_t k) {
                float u = static_cast<float>(k) / static_cast<float>(n - 1);
                Color s = t->startColor, e = t->endColor;
                return Color{lerp(s.r, e.r, u), lerp(s.g, e.g, u), lerp(s.b, e.b, u),
                             lerp(s.a, e.a, u) * fade};
            };
            Color ca = colorAt(i), cb = colorAt(i + 1);
            quad(a + side, b + side, b - side, a - side, ca, cb, cb, ca);
        }
    }
}

bool RenderSystem::readPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    if (!backend_) {
        error = "nothing is drawn without a window";
        return false;
    }
    return backend_->readPixels(width, height, rgba, error);
}

bool RenderSystem::saveScreenshot(const std::string& file, std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!readPixels(w, h, px, error)) return false;
    return PngWriter::write(file, w, h, px, error);
}

}  // namespace engine
