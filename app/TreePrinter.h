#pragma once
// --print-tree: the loaded scene as an indented tree of objects with their active flags and
// components.

#include <cstdio>

namespace engine {
class Engine;
}

void printTree(engine::Engine& engine, std::FILE* out);
