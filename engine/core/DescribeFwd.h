#pragma once
// What a component header needs to declare `static void describe(engine::Describe<T>&)`: the
// name alone. The describe machinery (and the JSON library behind it) is for the .cpp files.

namespace engine {
template <class C>
struct Describe;
}  // namespace engine
