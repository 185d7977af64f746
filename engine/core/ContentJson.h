#pragma once
// Strict reading of content JSON (scenes, prefabs, clip sets, controllers): a duplicate key, a
// number no double can hold or nesting past a sane depth is a fault with its place, never a
// silently chosen value or an exception that ends the game. Also the checked conversions the
// field loaders use, so an integer never wraps and a float never overflows to infinity before a
// range check sees it.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct ContentJsonFault {
    std::string place;  // JSON pointer of the value, or "line L, column C" for bad syntax
    std::string message;
};

constexpr int kContentJsonMaxDepth = 256;

std::optional<nlohmann::json> parseContentJson(std::string_view text, ContentJsonFault& fault);

// A JSON number as M when it is one and fits; false otherwise (out of range for M, or a float
// where M is integral). Never throws.
template <class M>
bool contentNumber(const nlohmann::json& j, M& out) {
    if constexpr (std::is_integral_v<M>) {
        if (j.is_number_unsigned()) {
            auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<M>::max())) return false;
            out = static_cast<M>(v);
            return true;
        }
        if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<M>) {
                if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<M>::max()) return false;
            } else {
                if (v < std::numeric_limits<M>::min() || v > std::numeric_limits<M>::max()) return false;
            }
            out = static_cast<M>(v);
            return true;
        }
        return false;
    } else {
        if (!j.is_number()) return false;
        double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<M>::max()))
            return false;
        out = static_cast<M>(v);
        return true;
    }
}

}  // namespace engine
