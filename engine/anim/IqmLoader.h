#pragma once
// Reads IQM files (version 2): meshes, joints, blend weights and animations, or
// animation-only files whose poses follow a mesh's joint order. Every offset and count is
// checked against the file before use; a faulty file gives null and a reason.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkinnedMeshData.h"

namespace engine {

class IqmLoader {
  public:
    // `skeleton` names the tracks of a file that has poses but no joints of its own.
    static std::shared_ptr<SkinnedMeshData> load(const std::vector<uint8_t>& bytes, std::string& error,
                                                 const Skeleton* skeleton = nullptr);
    static std::shared_ptr<SkinnedMeshData> loadFile(const std::string& path, std::string& error,
                                                     const Skeleton* skeleton = nullptr);

    static constexpr size_t kHeaderSize = 124;
    static constexpr uint32_t kMaxCount = 1u << 24;  // far above any real character
};

}  // namespace engine
