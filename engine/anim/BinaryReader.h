#pragma once
// Little-endian reads from a byte buffer where every access is checked against its end, so a
// loader given a truncated or lying file fails cleanly instead of reading past it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

class BinaryReader {
  public:
    explicit BinaryReader(const std::vector<uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    size_t size() const { return size_; }
    // True when [offset, offset + count * elementSize) lies inside the buffer, without overflow.
    bool fits(uint64_t offset, uint64_t count, uint64_t elementSize) const {
        if (offset > size_) return false;
        if (elementSize != 0 && count > (size_ - offset) / elementSize) return false;
        return true;
    }
    // Callers check fits() first; these only copy.
    uint32_t u32(size_t at) const { return get<uint32_t>(at); }
    int32_t i32(size_t at) const { return get<int32_t>(at); }
    uint16_t u16(size_t at) const { return get<uint16_t>(at); }
    int16_t i16(size_t at) const { return get<int16_t>(at); }
    float f32(size_t at) const { return get<float>(at); }
    uint8_t u8(size_t at) const { return data_[at]; }
    const uint8_t* at(size_t offset) const { return data_ + offset; }
    // A NUL-terminated string starting at `offset` within [begin, end); false if it never ends.
    bool cString(size_t begin, size_t end, size_t offset, std::string& out) const;

  private:
    template <class T>
    T get(size_t at) const {
        T v;
        std::memcpy(&v, data_ + at, sizeof v);  // the formats are little-endian, as are our targets
        return v;
    }
    const uint8_t* data_;
    size_t size_;
};

// The whole file, or false with a reason.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& error);

}  // namespace engine
