// Scripts for scripted play: parsed, and when they parse, run for a few frames in an engine
// with no scene. A parse failure must say which line; a run must never hang or crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::Log::setEcho(false);
        // The core actions, and stand-ins for those of other modules: the parse and the player
        // are under test here, not the UI a press would reach.
        engine::registerCoreScriptActions();
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::ScriptPlayer probe;
    std::string error;
    if (!probe.parse(text, "fuzz.txt", error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();  // every fault names the file and line
        return 0;
    }
    engine::Engine engine;
    auto& player = engine.addSystem<engine::ScriptPlayer>();
    if (!player.parse(text, "fuzz.txt", error)) std::abort();  // the same text parses the same way
    for (int frame = 0; frame < 4 && !player.finished() && !engine.quitRequested(); ++frame)
        engine.frame(0.25);
    engine::Log::clear();
    return 0;
}
