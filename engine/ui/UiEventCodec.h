#pragma once
// How a control's bindings are read from content, for the .cpp files that describe such fields.

#include "engine/core/Describe.h"
#include "engine/ui/UiEvent.h"

namespace engine {

template <>
struct Codec<UiEvent> {
    static constexpr const char* name = "ui event";
    static bool load(UiEvent& v, const nlohmann::json& j, LoadContext& c);
    static nlohmann::json save(const UiEvent& v);
    static void copy(UiEvent& d, const UiEvent& s, const CloneMap& m);
};

}  // namespace engine
