#pragma once
// A set of the 32 object layers, for choosing what a query may hit. In content a mask is written
// as a list of layer numbers ([10, 13]) or as the bit value itself (0x2400 as 9216).

#include <cstdint>
#include <initializer_list>

#include "engine/core/Describe.h"

namespace engine {

struct LayerMask {
    uint32_t bits = ~0u;

    static constexpr LayerMask everything() { return {~0u}; }
    static constexpr LayerMask none() { return {0u}; }
    static constexpr LayerMask of(std::initializer_list<int> layers) {
        uint32_t b = 0;
        for (int l : layers)
            if (l >= 0 && l < 32) b |= 1u << l;
        return {b};
    }

    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr LayerMask with(int layer) const { return {bits | of({layer}).bits}; }
    constexpr LayerMask without(int layer) const { return {bits & ~of({layer}).bits}; }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

template <>
struct Codec<LayerMask> : PlainCopy<LayerMask> {
    static constexpr const char* name = "layer mask";
    static bool load(LayerMask& v, const nlohmann::json& j, LoadContext& c) {
        if (j.is_number_unsigned() || j.is_number_integer()) {
            long long n = 0;
            // -1 is the common way to write "everything"; other negatives are mistakes.
            if (!contentNumber(j, n) || n < -1 || n > 0xffffffffLL) return c.fail("layer mask out of range: " + j.dump());
            v.bits = n == -1 ? ~0u : static_cast<uint32_t>(n);
            return true;
        }
        if (!j.is_array()) return c.expected("layer mask (list of layers 0-31, or bits)", j);
        v.bits = 0;
        for (auto& e : j) {
            int layer = -1;
            if (!contentNumber(e, layer) || layer < 0 || layer > 31)
                return c.fail("layer mask entry is not a layer 0-31: " + e.dump());
            v.bits |= 1u << layer;
        }
        return true;
    }
    static nlohmann::json save(const LayerMask& v) { return v.bits; }
};

}  // namespace engine
