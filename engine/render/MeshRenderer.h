#pragma once
// Draws a mesh at its object's transform with a list of materials, one per submesh (a robot
// skin is a whole list, swapped at once). A submesh beyond the list uses the list's last
// material. Disabling the component hides the mesh.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"

namespace engine {

class Material;
class Mesh;

class MeshRenderer : public Behaviour {
  public:
    std::string mesh;                    // primitive or model name (see Mesh::find)
    std::vector<std::string> materials;  // material names, one per submesh
    bool castShadows = true;
    bool receiveShadows = true;
    bool shadowsOnly = false;  // drawn into the shadow map only: a body seen from inside it
    // Not drawn (nor its shadow) once its bounds lie farther than this from the camera, in metres;
    // 0 draws it at any distance. Small props set it where they shrink to a few pixels.
    float drawDistance = 0;
    // Multiplies every material's colour; alpha below 1 draws the mesh blended (a fading flash).
    Color tint{1, 1, 1, 1};

    void preload() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void setMesh(std::shared_ptr<Mesh> m) { meshData_ = std::move(m); }
    void setMeshName(const std::string& name);
    const std::shared_ptr<Mesh>& meshData() const { return meshData_; }

    void setMaterials(std::vector<std::shared_ptr<Material>> list);  // an empty list draws nothing
    void setMaterialNames(const std::vector<std::string>& names);
    void setMaterial(std::shared_ptr<Material> m) { setMaterials({std::move(m)}); }  // one for all submeshes
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    const Material* materialFor(size_t submesh) const;

    static void describe(Describe<MeshRenderer>& d);
    void resolve();  // the mesh and materials from their names, once (awake at the latest)

  private:
    std::shared_ptr<Mesh> meshData_;
    std::vector<std::shared_ptr<Material>> materials_;
    bool resolved_ = false;
};

}  // namespace engine
