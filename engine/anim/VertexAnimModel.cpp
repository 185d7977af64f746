/*
 * Holds a shared vertex-animated mesh and the frame weights that say how to show it. Loading goes
 * through a cache by file name, and setting new data goes back to frame 0 at full weight. The
 * weights then feed either a two-frame summary or the full blend.
 */
#include "engine/anim/VertexAnimModel.h"

#include <algorithm>
#include <unordered_map>

#include "engine/anim/AssetFiles.h"
#include "engine/anim/Md2Loader.h"
#include "engine/core/AssetTrim.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

void VertexAnimModel::describe(Describe<VertexAnimModel>& d) {
    d.field("model", &VertexAnimModel::model);
}

void VertexAnimModel::preload() {
    awake();  // loading the model is all awake does
}

void VertexAnimModel::awake() {
    if (data_ || model.empty()) return;
    static std::unordered_map<std::string, std::shared_ptr<const VertexAnimMeshData>> cache;
    // What no model component holds any more goes at a scene change.
    static const AssetTrim::Id trim = AssetTrim::add([] { AssetTrim::dropUnshared(cache); });
    (void)trim;
    auto it = cache.find(model);
    if (it == cache.end()) {
        std::string error;
        std::shared_ptr<const VertexAnimMeshData> d = Md2Loader::loadFile(AssetFiles::resolve(model), error);
        if (!d) log("anim: model " + error + "; the object shows nothing");
        it = cache.emplace(model, d).first;
    }
    // Null after a failed load: data_ stays empty, and a later awake finds the cached null instead
    // of reading and logging again.
    setData(it->second);
}

void VertexAnimModel::setData(std::shared_ptr<const VertexAnimMeshData> data) {
    data_ = std::move(data);
    weights_ = {{0, 1.0f}};
}

void VertexAnimModel::primaryBlend(int& a, int& b, float& t) const {
    std::pair<int, float> first{0, 0}, second{0, 0};
    // Weights 0.2, 0.5, 0.3 for frames 0, 1, 2 end with a = 1, b = 2, t = 0.3 / 0.8 = 0.375. A
    // weight of zero or less never gets in, so with one weighted frame b equals a and t is 0.
    for (auto& w : weights_) {
        if (w.second > first.second) {
            second = first;
            first = w;
        } else if (w.second > second.second) {
            second = w;
        }
    }
    a = first.first;
    b = second.second > 0 ? second.first : first.first;
    float sum = first.second + second.second;
    t = sum > 0 ? second.second / sum : 0;
}

void VertexAnimModel::blendedPositions(std::vector<Vec3>& out, std::vector<Vec3>* normals) const {
    if (!data_) {
        out.clear();
        return;
    }
    data_->blend(weights_, out, normals);
}

}  // namespace engine
