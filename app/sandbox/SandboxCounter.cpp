/*
 * Reads an integer from the store at start, adds one, writes it back and logs it; with nothing
 * stored, the first run logs 1.
 */
#include "app/sandbox/SandboxCounter.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

void SandboxCounter::describe(engine::Describe<SandboxCounter>& d) {
    d.field("key", &SandboxCounter::key);
}

void SandboxCounter::start() {
    auto& store = engine::Store::get();
    int runs = store.getInt(key, 0) + 1;
    store.setInt(key, runs);
    engine::log("sandbox: run " + std::to_string(runs));
}
