/*
 * Stores each program binary in a file of its own, a 16-byte header followed by the driver's
 * bytes. key() hashes the driver and both sources into the file name, so a change to any of them
 * looks for another file instead of finding a stale one. Failures are quiet: read() returns false
 * and write() gives up, which costs the caller only a compile.
 */
#include "engine/render/ProgramCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Paths.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'S', 'W', 'P', 'B'};
// read() and write() use these offsets: magic at 0, format at 4, checksum at 8, binary from 16.
// Change them together.
constexpr size_t kHeader = 4 + 4 + 8;  // magic, format, checksum
int loadedCount = 0;

// Passing an earlier result as `h` continues that hash over more data. Changing either constant
// alters both file names and checksums, so existing files stop matching.
uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string pathOf(const std::string& key) {
    return Paths::cacheDir() + "/programs/" + key + ".bin";
}

}  // namespace

std::string ProgramCache::key(const std::string& driver, const std::string& vertex,
                              const std::string& fragment) {
    uint64_t h = fnv(driver.data(), driver.size());
    // The separator marks where one string ends, so that moving text from the end of one to the
    // start of the next changes the hashed bytes.
    h = fnv("\n", 1, h);
    h = fnv(vertex.data(), vertex.size(), h);
    h = fnv("\n", 1, h);
    h = fnv(fragment.data(), fragment.size(), h);
    // Sixteen hex digits and the terminating zero.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return name;
}

bool ProgramCache::read(const std::string& key, uint32_t& format, std::vector<uint8_t>& binary) {
    std::ifstream in(pathOf(key), std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file with a header and nothing after it is refused too.
    if (file.size() <= kHeader || std::memcmp(file.data(), kMagic, 4) != 0) return false;
    uint64_t sum;
    std::memcpy(&format, file.data() + 4, 4);
    std::memcpy(&sum, file.data() + 8, 8);
    binary.assign(file.begin() + kHeader, file.end());
    // By now `format` and `binary` are overwritten even if the sums differ, so use them only when
    // this returns true.
    return fnv(binary.data(), binary.size()) == sum;
}

void ProgramCache::write(const std::string& key, uint32_t format, const std::vector<uint8_t>& binary) {
    std::error_code ec;
    std::filesystem::create_directories(Paths::cacheDir() + "/programs", ec);
    if (ec || binary.empty()) return;
    // Written aside and renamed, so that a run killed half-way leaves no half a binary.
    std::string path = pathOf(key), part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        uint64_t sum = fnv(binary.data(), binary.size());
        out.write(kMagic, 4);
        out.write(reinterpret_cast<const char*>(&format), 4);
        out.write(reinterpret_cast<const char*>(&sum), 8);
        out.write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
        if (!out) {
            // Closed first because some systems refuse to delete an open file.
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // The block above has ended, so the stream is flushed and closed before the file takes its
    // final name.
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

void ProgramCache::drop(const std::string& key) {
    std::error_code ec;
    std::filesystem::remove(pathOf(key), ec);
}

int ProgramCache::loaded() {
    return loadedCount;
}
// Separate from read(), since the driver may still turn down a binary that was read intact.
void ProgramCache::countLoaded() {
    ++loadedCount;
}

}  // namespace engine
