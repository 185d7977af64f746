#pragma once
// What a scene being loaded will draw, prepared before it is swapped in: meshes and textures
// copied to the GPU, and each kind of draw (program variant, blending, texture shape, skinning)
// made once into a target of a few pixels that nobody sees. Drivers that compile a shader variant
// per program and pipeline state at its first draw (software ones, most phones' for blending)
// then do it on the loading screen, not in the level's first frame or at the first rocket.
// Fed by the preload hooks of renderers and emitters; worked off a step at a time by the slices
// of a background load (or at once by a load outside the frame loop).

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class RenderBackend;
class Texture;

class RenderWarmUp {
  public:
    RenderWarmUp();
    ~RenderWarmUp();

    // A renderer's mesh and materials; `skinned`: drawn bent by a joint palette (its mesh is
    // made when the object starts, so a stand-in of the same layout is drawn instead).
    void add(const MeshRenderer& r, bool skinned);
    void addSprite(std::shared_ptr<const Texture> texture, bool additive);
    void addSky(std::shared_ptr<const Material> sky);
    // The sun's shadow map side, so that its map is made at that size here.
    void setShadowResolution(int texels) { shadowResolution_ = texels; }
    // Works until `until`, at least one item; true once the queue is empty.
    bool step(RenderBackend& backend, std::chrono::steady_clock::time_point until);
    size_t pending() const { return queue_.size(); }
    // The GPU forgot everything (a lost context): every kind is drawn again when next met.
    void forget() { seen_.clear(); }
    // What a scene load left undone (it had no time for it) is met at first use instead.
    void dropPending();

  private:
    struct Item {
        std::shared_ptr<const Mesh> mesh;  // uploaded, and drawn with `materials`
        std::vector<std::shared_ptr<const Material>> materials;
        std::shared_ptr<const Material> material;  // a kind of draw, on a stand-in mesh
        std::shared_ptr<const Texture> sprite;
        bool draw = false;  // false: uploads only, its kind has been drawn
        std::string kind;
        bool skinned = false, receiveShadows = true, castShadows = true, shadowsOnly = false,
             additive = false;
        uint8_t lamps = 0;  // a material's draw: the lamps it is lit by
    };
    void run(RenderBackend& backend, const Item& item);
    void firstOfKind(Item& item, std::string kind);  // sets item.draw: no such draw made yet

    std::deque<Item> queue_;
    std::set<std::string> seen_;
    std::shared_ptr<Mesh> standIn_, skinnedStandIn_;
    int shadowResolution_ = 2048;
};

}  // namespace engine
