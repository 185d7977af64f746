/*
 * Extracts NUL-terminated strings from a range of the buffer and loads whole files into byte
 * vectors, reporting failures as false.
 */
#include "engine/anim/BinaryReader.h"

#include "engine/core/FileRead.h"

#include <fstream>
#include <iterator>

namespace engine {

bool BinaryReader::cString(size_t begin, size_t end, size_t offset, std::string& out) const {
    end = std::min(end, size_);
    // With end clamped, a passing offset lies below both end and size_, so the memchr length is at
    // least 1 and stays inside the buffer.
    if (begin > end || offset < begin || offset >= end) return false;
    const void* nul = std::memchr(data_ + offset, 0, end - offset);
    if (!nul) return false;
    out.assign(reinterpret_cast<const char*>(data_ + offset),
               static_cast<const uint8_t*>(nul) - (data_ + offset));
    return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::string why;
    auto bytes = readWholeFile(path, why);
    if (!bytes) {
        error = path + ": " + why;
        return false;
    }
    out.assign(bytes->begin(), bytes->end());
    return true;
}

}  // namespace engine
