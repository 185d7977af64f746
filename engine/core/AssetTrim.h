#pragma once
// Caches of what scenes load (models, sounds, pictures) register a trim here. After each scene
// change, once the new scene is awake and holds what it uses, the engine runs them all, and each
// cache lets go of what nothing else holds any more: the old scene's leftovers.

#include <functional>
#include <memory>

namespace engine {

class AssetTrim {
  public:
    using Id = int;
    static Id add(std::function<void()> trim);
    static void remove(Id id);
    static void run();
    // Once, before the first scene: blocks of a picture's size come from the system and go back
    // to it when freed, so what a scene lets go never stays behind as holes in the heap.
    static void keepBigBlocksOutOfHeap();

    // The usual trim of a cache of shared pointers: drop what nothing outside it holds (a null
    // entry, a load that failed and was reported, stays, so it is not reported again).
    template <class Map>
    static void dropUnshared(Map& cache) {
        std::erase_if(cache, [](const auto& kv) { return kv.second && kv.second.use_count() == 1; });
    }
};

}  // namespace engine
