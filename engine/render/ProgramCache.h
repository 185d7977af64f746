#pragma once
// Linked shader programs kept as the driver's own binaries in the cache folder, so that a later
// run skips compiling them. A binary is named by the driver that made it and the program's
// sources, and carries a checksum: a damaged file, or one the driver turns down, is dropped and
// the program compiled again. No GL here (GlBackend makes the calls).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ProgramCache {
  public:
    static std::string key(const std::string& driver, const std::string& vertex, const std::string& fragment);
    // False when nothing sound is stored under `key`.
    static bool read(const std::string& key, uint32_t& format, std::vector<uint8_t>& binary);
    static void write(const std::string& key, uint32_t format, const std::vector<uint8_t>& binary);
    static void drop(const std::string& key);

    static int loaded();  // programs taken from the cache in this run
    static void countLoaded();
};

}  // namespace engine
