#pragma once
// What a component header needs to declare `static void describe(engine::Describe<T>&)`: the
// name alone. The describe machinery (and the JSON library behind it) is for the .cpp files.
// A header may also declare `template <> struct Codec<Its>;` for a value type whose content form
// is defined elsewhere, so a .cpp that forgets the definition fails to build rather than
// reading the value some other way.

namespace engine {
template <class C>
struct Describe;
template <class M, class Enable = void>
struct Codec;
}  // namespace engine
