#include "engine/anim/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AssetFiles.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/core/Describe.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWarmUp.h"
#include "engine/render/Texture.h"

namespace engine {

void SkinnedMeshRenderer::describe(Describe<SkinnedMeshRenderer>&) {}

namespace {

// The nearest object, from this one up, that holds a model: a person carried under the robot
// shows its own body, not the robot's.
template <class T>
T* nearestModel(GameObject& from) {
    for (GameObject* o = &from; o; o = o->parent()) {
        if (o->getComponent<SkinnedModel>() || o->getComponent<VertexAnimModel>())
            return o->getComponent<T>();
    }
    return nullptr;
}

bool backendSkins() {
    RenderSystem* rs = RenderSystem::current();
    return rs && rs->backend() && rs->backend()->skinsOnGpu();
}

// A render system without a backend (a headless run) draws nothing: poses still matter (bone
// attachments, colliders), deformed vertices do not.
bool nothingDraws() {
    RenderSystem* rs = RenderSystem::current();
    return rs && !rs->backend();
}

}  // namespace

bool SkinnedMeshRenderer::wantsGpu(const SkinnedMeshData& d) const {
    return preferGpu && d.skeleton.joints.size() <= Mesh::kMaxGpuJoints && backendSkins();
}

void SkinnedMeshRenderer::preload() {
    // Bent on the GPU, the body is drawn by the skinned programs, which nothing else uses.
    auto* rs = RenderSystem::current();
    auto* warm = rs ? rs->warmUp() : nullptr;
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!warm || !renderer || !preferGpu || !backendSkins() || !nearestModel<SkinnedModel>(gameObject()))
        return;
    renderer->resolve();
    warm->add(*renderer, true);
}

void SkinnedMeshRenderer::start() {
    build();
}

void SkinnedMeshRenderer::onEnable() {
    AnimSystem::add(static_cast<PoseListener*>(this));
}
void SkinnedMeshRenderer::onDisable() {
    AnimSystem::remove(static_cast<PoseListener*>(this));
}

void SkinnedMeshRenderer::build() {
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject().addComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    if (auto* sm = nearestModel<SkinnedModel>(gameObject()); sm && sm->data()) {
        const auto& d = *sm->data();
        builtFrom_ = &d;
        gpu_ = wantsGpu(d);
        for (auto& v : d.vertices) mesh->vertices.push_back({v.position, v.normal, v.uv});
        if (gpu_) {
            mesh->skinWeights.resize(d.vertices.size());
            for (size_t i = 0; i < d.vertices.size(); ++i) {
                auto& w = mesh->skinWeights[i];
                std::copy(std::begin(d.vertices[i].joints), std::end(d.vertices[i].joints), w.joints);
                std::copy(std::begin(d.vertices[i].weights), std::end(d.vertices[i].weights), w.weights);
            }
            mesh->computeBounds();
            bindMin_ = mesh->boundsMin;
            bindMax_ = mesh->boundsMax;
        }
        mesh->indices = d.indices;
        for (auto& s : d.submeshes) mesh->submeshes.push_back({s.firstIndex, s.indexCount});
        if (d.coarseSubmeshes.size() == d.submeshes.size()) {
            auto base = static_cast<uint32_t>(mesh->indices.size());
            mesh->indices.insert(mesh->indices.end(), d.coarseIndices.begin(), d.coarseIndices.end());
            for (auto& s : d.coarseSubmeshes)
                mesh->coarseSubmeshes.push_back({base + s.firstIndex, s.indexCount});
            mesh->coarseError = d.coarseError;
        }
        mesh->solid = true;
    } else if (auto* vm = nearestModel<VertexAnimModel>(gameObject()); vm && vm->data()) {
        const auto& d = *vm->data();
        builtFrom_ = &d;
        for (auto uv : d.uvs) mesh->vertices.push_back({{}, {}, uv});
        mesh->indices = d.indices;
        mesh->submeshes.push_back({0, uint32_t(d.indices.size())});
    } else {
        // Nothing to pose (the art was not fetched): the renderer keeps its own stand-in mesh.
        builtFrom_ = nullptr;
        return;
    }
    mesh_ = mesh;
    posed();
    renderer->setMesh(mesh_);
}

void SkinnedMeshRenderer::posed() {
    if (!mesh_ || nothingDraws()) return;
    // One scratch for every renderer: poses are made one after another, and a copy per person in
    // the street would only hold last frame's pose beside the mesh that already has it.
    static std::vector<Vec3> positions, normals;
    if (auto* sm = nearestModel<SkinnedModel>(gameObject()); sm && sm->data()) {
        if (sm->data().get() != builtFrom_ || wantsGpu(*sm->data()) != gpu_) return build();
        if (gpu_) return poseOnGpu(sm->skinMatrices());
        sm->data()->skin(sm->skinMatrices(), positions, &normals);
    } else if (auto* vm = nearestModel<VertexAnimModel>(gameObject()); vm && vm->data()) {
        if (vm->data().get() != builtFrom_) return build();
        vm->blendedPositions(positions, &normals);
    } else {
        return;
    }
    for (size_t i = 0; i < mesh_->vertices.size() && i < positions.size(); ++i) {
        mesh_->vertices[i].position = positions[i];
        mesh_->vertices[i].normal = normals[i];
    }
    mesh_->computeBounds();
    mesh_->verticesChanged();
}

// The vertices stay in the bind pose; only the palette changes. The bounds are the bind box
// carried by every joint: loose, but they never cull a limb that is on screen.
void SkinnedMeshRenderer::poseOnGpu(const std::vector<Mat4>& palette) {
    mesh_->skinMatrices = palette;
    bool first = true;
    for (auto& m : palette)
        for (int c = 0; c < 8; ++c) {
            Vec3 corner{c & 1 ? bindMax_.x : bindMin_.x, c & 2 ? bindMax_.y : bindMin_.y,
                        c & 4 ? bindMax_.z : bindMin_.z};
            Vec3 p = m.transformPoint(corner);
            Vec3& lo = mesh_->boundsMin;
            Vec3& hi = mesh_->boundsMax;
            if (first) lo = hi = p;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            first = false;
        }
}

void registerAnimRenderTypes() {
    registerType<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    // Materials name fetched textures by the same generic names as the models.
    Texture::setFileResolver([](const std::string& file) { return AssetFiles::resolve(file); });
}

}  // namespace engine
