#pragma once
// How a layer mask is read from content, for the .cpp files that describe such a field.

#include "engine/core/Describe.h"
#include "engine/physics/LayerMask.h"

namespace engine {

template <>
struct Codec<LayerMask> : PlainCopy<LayerMask> {
    static constexpr const char* name = "layer mask";
    static bool load(LayerMask& v, const nlohmann::json& j, LoadContext& c) {
        if (j.is_number_unsigned() || j.is_number_integer()) {
            long long n = 0;
            // -1 is the common way to write "everything"; other negatives are mistakes.
            if (!contentNumber(j, n) || n < -1 || n > 0xffffffffLL)
                return c.fail("layer mask out of range: " + j.dump());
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
