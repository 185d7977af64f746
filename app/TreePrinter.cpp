/*
 * Writes the scene's name, then each root and its descendants depth first, one line per object.
 * The recursion hands the depth down, and two spaces per level make the indent.
 */
#include "app/TreePrinter.h"

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace {

void printObject(const engine::GameObject& o, int depth, std::FILE* out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += o.name();
    // An object whose own flag is on yet is not active in the hierarchy is held off by an
    // ancestor; plain "inactive" means its own flag is off.
    line += o.activeInHierarchy() ? "  [active]" : (o.activeSelf() ? "  [inactive parent]" : "  [inactive]");
    if (o.tag() != "Untagged") line += " tag=" + o.tag();
    if (o.layer() != 0) line += " layer=" + std::to_string(o.layer());
    std::string comps;
    for (auto& c : o.components()) {
        if (!comps.empty()) comps += ", ";
        comps += c->typeInfo() ? c->typeInfo()->name : "?";
        if (!c->enabled()) comps += " (disabled)";
    }
    if (!comps.empty()) line += "  {" + comps + "}";
    std::fprintf(out, "%s\n", line.c_str());
    for (auto& ch : o.children()) printObject(*ch, depth + 1, out);
}

}  // namespace

void printTree(engine::Engine& engine, std::FILE* out) {
    std::fprintf(out, "scene %s\n", engine.scene().name().c_str());
    for (auto& r : engine.scene().roots()) printObject(*r, 1, out);
}
