/*
 * Pumps the shared downloader, so request callbacks run inside beginFrame().
 */
#include "engine/net/NetSystem.h"

#include "engine/net/Http.h"

namespace engine {

void NetSystem::beginFrame() {
    Http::get().pump();
}

}  // namespace engine
