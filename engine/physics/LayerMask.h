#pragma once
// A set of the 32 object layers, for choosing what a query may hit. In content a mask is written
// as a list of layer numbers ([10, 13]) or as the bit value itself (0x2400 as 9216).

#include <cstdint>
#include <initializer_list>

#include "engine/core/DescribeFwd.h"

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
struct Codec<LayerMask>;  // content form: LayerMaskCodec.h

}  // namespace engine
