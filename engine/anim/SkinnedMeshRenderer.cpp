#include "engine/anim/SkinnedMeshRenderer.h"

#include "engine/anim/AnimSystem.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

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
    if (auto* sm = gameObject().getComponent<SkinnedModel>(); sm && sm->data()) {
        const auto& d = *sm->data();
        builtFrom_ = &d;
        for (auto& v : d.vertices) mesh->vertices.push_back({v.position, v.normal, v.uv});
        mesh->indices = d.indices;
        for (auto& s : d.submeshes) mesh->submeshes.push_back({s.firstIndex, s.indexCount});
    } else if (auto* vm = gameObject().getComponent<VertexAnimModel>(); vm && vm->data()) {
        const auto& d = *vm->data();
        builtFrom_ = &d;
        for (auto uv : d.uvs) mesh->vertices.push_back({{}, {}, uv});
        mesh->indices = d.indices;
        mesh->submeshes.push_back({0, uint32_t(d.indices.size())});
    } else {
        builtFrom_ = nullptr;
        return;
    }
    mesh_ = mesh;
    posed();
    renderer->setMesh(mesh_);
}

void SkinnedMeshRenderer::posed() {
    if (!mesh_) return;
    if (auto* sm = gameObject().getComponent<SkinnedModel>(); sm && sm->data()) {
        if (sm->data().get() != builtFrom_) return build();
        sm->data()->skin(sm->skinMatrices(), positions_, &normals_);
    } else if (auto* vm = gameObject().getComponent<VertexAnimModel>(); vm && vm->data()) {
        if (vm->data().get() != builtFrom_) return build();
        vm->blendedPositions(positions_, &normals_);
    } else {
        return;
    }
    for (size_t i = 0; i < mesh_->vertices.size() && i < positions_.size(); ++i) {
        mesh_->vertices[i].position = positions_[i];
        mesh_->vertices[i].normal = normals_[i];
    }
    mesh_->computeBounds();
    mesh_->gpu().reset();  // the renderer uploads the new pose at its next draw
}

void registerAnimRenderTypes() {
    registerType<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace engine
