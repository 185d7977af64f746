/*
 * Turns mesh and material names into shared resources once, and keeps the component registered
 * with the render system while it is enabled. preload, awake and onEnable all go through
 * resolve(), so whichever runs first does the lookup and the rest find it done. The setters can
 * replace the results before or after that.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Describe.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWarmUp.h"

namespace engine {

// A mesh or material list already put in place by a setter is kept. Once this has run, writing to
// `mesh` or `materials` directly no longer reaches meshData_ or materials_; use the setters.
void MeshRenderer::resolve() {
    if (resolved_) return;
    resolved_ = true;
    if (!meshData_ && !mesh.empty()) meshData_ = Mesh::find(mesh);
    if (materials_.empty()) {
        if (materials.empty())
            materials_.push_back(Material::make({0.8f, 0.8f, 0.8f, 1}));
        else
            setMaterialNames(materials);
    }
}

void MeshRenderer::preload() {
    resolve();
    auto* rs = RenderSystem::current();
    if (auto* warm = rs ? rs->warmUp() : nullptr) warm->add(*this, false);
}

void MeshRenderer::awake() {
    resolve();
}

void MeshRenderer::onEnable() {
    resolve();
    RenderSystem::add(this);
}

void MeshRenderer::onDisable() {
    RenderSystem::remove(this);
}

void MeshRenderer::setMeshName(const std::string& name) {
    mesh = name;
    meshData_ = Mesh::find(name);
}

void MeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> list) {
    for (auto& m : list)
        if (!m) m = Material::placeholder();
    materials_ = std::move(list);
}

void MeshRenderer::setMaterialNames(const std::vector<std::string>& names) {
    // resolve() passes `materials` itself, and assigning a std::vector to itself leaves it intact.
    materials = names;
    std::vector<std::shared_ptr<Material>> list;
    for (auto& n : names) list.push_back(Material::find(n));
    setMaterials(std::move(list));
}

const Material* MeshRenderer::materialFor(size_t submesh) const {
    if (materials_.empty()) return nullptr;
    // With two materials, submesh 5 takes min(5, 1) = 1. The empty check above keeps size() - 1
    // from wrapping.
    return materials_[std::min(submesh, materials_.size() - 1)].get();
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("shadowsOnly", &MeshRenderer::shadowsOnly)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("drawDistance", &MeshRenderer::drawDistance)
        .field("tint", &MeshRenderer::tint);
    d.op("SetMesh", &MeshRenderer::setMeshName);
}

}  // namespace engine
