#include "engine/core/AssetTrim.h"

#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {
namespace {

std::map<AssetTrim::Id, std::function<void()>>& trims() {
    static std::map<AssetTrim::Id, std::function<void()>> all;
    return all;
}

}  // namespace

AssetTrim::Id AssetTrim::add(std::function<void()> trim) {
    static Id next = 0;
    trims().emplace(++next, std::move(trim));
    return next;
}

void AssetTrim::remove(Id id) {
    trims().erase(id);
}

void AssetTrim::keepBigBlocksOutOfHeap() {
#ifdef __GLIBC__
    // glibc raises its threshold for a system block to the largest one freed so far: after the
    // movie's frames it is megabytes, and every texture's pixels, atlas and decode buffer then
    // lands in the heap, which cannot give back the holes they leave under what came after
    // (40 MB in play reached through the menu). Setting it fixes it at glibc's starting value.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Setting it also pins the heap's top to go back past 128 KB free, so the driver's frees
    // shrank and regrew the heap a few times a frame; 2 MB stops that, and scene changes still
    // trim all of it.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
#endif
}

void AssetTrim::run() {
    auto copy = trims();  // a trim may free something whose cache then goes away
    for (auto& [id, trim] : copy) trim();
#ifdef __GLIBC__
    malloc_trim(0);  // what the old scene freed goes back to the system, not just to the heap
#endif
}

}  // namespace engine
