#include "engine/anim/BinaryReader.h"

#include <fstream>
#include <iterator>

namespace engine {

bool BinaryReader::cString(size_t begin, size_t end, size_t offset, std::string& out) const {
    end = std::min(end, size_);
    if (begin > end || offset < begin || offset >= end) return false;
    const void* nul = std::memchr(data_ + offset, 0, end - offset);
    if (!nul) return false;
    out.assign(reinterpret_cast<const char*>(data_ + offset),
               static_cast<const uint8_t*>(nul) - (data_ + offset));
    return true;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": read error";
        return false;
    }
    return true;
}

}  // namespace engine
