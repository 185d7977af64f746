#pragma once
// Reads MD2 vertex-animation meshes and the plain-text lists of named frame ranges that come
// with them ("name first last fps" per line, // comments). Offsets, counts and indices are all
// checked; a faulty file gives null and a reason.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/VertexAnimMeshData.h"

namespace engine {

class Md2Loader {
  public:
    struct NamedRange {
        std::string name;
        int first = 0, last = 0;
        float fps = 10;
    };

    static std::shared_ptr<VertexAnimMeshData> load(const std::vector<uint8_t>& bytes, std::string& error);
    static std::shared_ptr<VertexAnimMeshData> loadFile(const std::string& path, std::string& error);
    static bool parseRanges(const std::string& text, std::vector<NamedRange>& out, std::string& error);
    static bool loadRangesFile(const std::string& path, std::vector<NamedRange>& out, std::string& error);

    static constexpr size_t kHeaderSize = 68;
    static constexpr int kMaxCount = 1 << 20;
};

}  // namespace engine
