#include "engine/render/RenderWarmUp.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// One triangle over the middle of the target, clockwise as our meshes are, so it is drawn, not
// culled.
std::shared_ptr<Mesh> triangle(bool skinned) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}},
                   {{0, 1, 0}, {0, 0, -1}, {0.5f, 1}},
                   {{1, -1, 0}, {0, 0, -1}, {1, 0}}};
    m->indices = {0, 1, 2};
    m->submeshes = {{0, 3}};
    if (skinned) {
        m->skinWeights.resize(3);
        m->skinMatrices = {Mat4::identity()};
    }
    m->computeBounds();
    return m;
}

// What a driver may compile a variant for: the texture's shape and filtering rather than the
// texture itself, so a city of same-sized pictures is drawn once.
std::string textureKey(const Texture* t) {
    if (!t) return "-";
    return std::to_string(t->width()) + "x" + std::to_string(t->height()) + (t->linear ? "l" : "n");
}

}  // namespace

RenderWarmUp::RenderWarmUp() : standIn_(triangle(false)), skinnedStandIn_(triangle(true)) {}
RenderWarmUp::~RenderWarmUp() = default;

void RenderWarmUp::add(const MeshRenderer& r, bool skinned) {
    bool cast = r.castShadows, receive = r.receiveShadows && !r.shadowsOnly;
    for (auto& m : r.sharedMaterials()) {
        if (!m || m->isSky()) continue;
        std::string key = std::string(skinned ? "S" : "s") + (m->lit() ? "L" : "u") +
                          (m->transparent ? "T" : "o") + (m->additive ? "A" : "b") + (receive ? "R" : "r") +
                          (cast && m->castShadows && !m->transparent ? "C" : "c") +
                          (r.shadowsOnly ? "O" : "d") + textureKey(m->texture.get());
        Item item;
        item.material = m;
        firstOfKind(item, key);
        item.skinned = skinned;
        if (!item.draw) {
            if (m->texture) queue_.push_back(std::move(item));  // its kind is made: the upload only
            continue;
        }
        // Each variant the batch may be drawn with (in the sun's shadow or not, near a lamp or
        // not; unlit materials take neither) and its shadow an item of its own: a software
        // driver compiles each at its first draw, and several in one slice stall that frame.
        bool shadows = RenderSystem::shadowsAllowed;
        int shadings = m->lit() && receive && shadows ? 2 : 1, lampings = m->lit() ? 2 : 1;
        for (int shadowed = 0; shadowed < shadings && !r.shadowsOnly; ++shadowed)
            for (int lamps = 0; lamps < lampings; ++lamps) {
                Item v = item;
                v.receiveShadows = shadowed != 0;
                v.lamps = static_cast<uint8_t>(lamps);
                queue_.push_back(std::move(v));
            }
        if (cast && m->castShadows && !m->transparent && shadows) {
            Item c = item;
            c.castShadows = true;
            c.shadowsOnly = true;
            queue_.push_back(std::move(c));
        }
    }
    if (r.meshData() && !skinned && !r.sharedMaterials().empty()) {
        // Drawn once itself too: the first pass over a big mesh's vertices costs a software
        // renderer more than later ones (its memory, the vertex stage's buffers growing). After
        // its materials, so that it meets their variants made.
        Item item;
        item.mesh = r.meshData();
        item.materials.assign(r.sharedMaterials().begin(), r.sharedMaterials().end());
        firstOfKind(item, "mesh" + std::to_string(reinterpret_cast<uintptr_t>(item.mesh.get())));
        item.receiveShadows = receive;
        item.castShadows = cast;
        item.shadowsOnly = r.shadowsOnly;
        queue_.push_back(std::move(item));
    }
}

void RenderWarmUp::addSprite(std::shared_ptr<const Texture> texture, bool additive) {
    std::string key = std::string("sprite") + (additive ? "A" : "b") + textureKey(texture.get());
    Item item;
    item.sprite = std::move(texture);
    item.additive = additive;
    firstOfKind(item, key);
    if (item.draw) queue_.push_back(std::move(item));
}

void RenderWarmUp::addSky(std::shared_ptr<const Material> sky) {
    if (!sky || !sky->isSky()) return;
    Item item;
    firstOfKind(item, std::string("sky") + (sky->shader == Material::Shader::SkyTexture ? "T" : "g") +
                          textureKey(sky->texture.get()));
    item.material = std::move(sky);
    queue_.push_back(std::move(item));
}

void RenderWarmUp::firstOfKind(Item& item, std::string kind) {
    item.draw = seen_.insert(kind).second;
    if (item.draw) item.kind = std::move(kind);
}

void RenderWarmUp::dropPending() {
    for (auto& item : queue_)
        if (item.draw) seen_.erase(item.kind);
    queue_.clear();
}

bool RenderWarmUp::step(RenderBackend& backend, std::chrono::steady_clock::time_point until) {
    do {
        if (queue_.empty()) return true;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        run(backend, item);
    } while (std::chrono::steady_clock::now() < until);
    return queue_.empty();
}

void RenderWarmUp::run(RenderBackend& backend, const Item& item) {
    if (item.mesh) backend.upload(*item.mesh);
    if (!item.draw || (item.mesh && item.materials.empty())) {
        if (item.material && item.material->texture) backend.upload(*item.material->texture);
        return;
    }
    RenderFrame f;
    f.width = Screen::width();
    f.height = Screen::height();
    f.sunColor = {1, 1, 1, 1};
    f.sceneScale = RenderSystem::renderScale;  // which target the frames' views draw into
    f.shadow.enabled = RenderSystem::shadowsAllowed;
    f.shadow.resolution = shadowResolution_;
    f.lights.push_back(LocalLight{});
    f.instances.push_back(Mat4::identity());
    ViewPass v;
    v.width = v.height = 4;
    v.clearFlags = Camera::kClearSolidColor;
    if (item.mesh) {
        const Mesh& mesh = *item.mesh;
        auto n = static_cast<uint32_t>(mesh.submeshes.size());
        for (uint32_t s = 0; s < n && !item.shadowsOnly; ++s) {
            const Material* m = item.materials[std::min<size_t>(s, item.materials.size() - 1)].get();
            if (!m || m->isSky() || mesh.submeshes[s].indexCount == 0) continue;
            MeshBatch b;
            b.mesh = &mesh;
            b.submesh = s;
            b.material = m;
            b.instanceCount = 1;
            b.receiveShadows = item.receiveShadows;
            (m->transparent ? v.transparent : v.opaque).push_back(b);
        }
        if (item.castShadows && f.shadow.enabled && n > 0) {
            MeshBatch b;
            b.mesh = &mesh;
            b.submeshCount = n;
            b.instanceCount = 1;
            f.shadow.casters.push_back(b);
        }
    } else if (const Material* m = item.material.get(); m && m->isSky()) {
        f.sky = m;
        v.clearFlags = Camera::kClearSky;
    } else if (m) {
        MeshBatch b;
        b.mesh = item.skinned ? skinnedStandIn_.get() : standIn_.get();
        b.instanceCount = 1;
        if (item.shadowsOnly) {
            if (f.shadow.enabled) f.shadow.casters.push_back(b);
        } else {
            b.material = m;
            b.receiveShadows = item.receiveShadows;
            b.lightCount = item.lamps;
            (m->transparent ? v.transparent : v.opaque).push_back(b);
        }
    } else if (item.sprite) {
        BillboardVertex q[6] = {{{-1, -1, 0}, {0, 0}, {1, 1, 1, 1}},  {{0, 1, 0}, {0.5f, 1}, {1, 1, 1, 1}},
                                {{1, -1, 0}, {1, 0}, {1, 1, 1, 1}},   {{-1, -1, 0}, {0, 0}, {1, 1, 1, 1}},
                                {{0, 1, 0}, {0.5f, 1}, {1, 1, 1, 1}}, {{1, -1, 0}, {1, 0}, {1, 1, 1, 1}}};
        f.billboards.assign(q, q + 6);
        v.billboards.push_back({item.sprite.get(), item.additive, 0, 6});
    }
    f.views.push_back(std::move(v));
    backend.warmUp(f);
}

}  // namespace engine
