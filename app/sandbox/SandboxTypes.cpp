/*
 * Registers four component types with the engine, each under a string equal to its class name; the
 * sandbox's main does this before the game runs.
 */
#include "app/sandbox/SandboxTypes.h"

#include "app/sandbox/SandboxCounter.h"
#include "app/sandbox/SandboxLifecycle.h"
#include "app/sandbox/SandboxListener.h"
#include "app/sandbox/SandboxPinger.h"
#include "engine/core/Describe.h"

void registerSandboxTypes() {
    engine::registerType<SandboxCounter>("SandboxCounter");
    engine::registerType<SandboxLifecycle>("SandboxLifecycle");
    engine::registerType<SandboxPinger>("SandboxPinger");
    engine::registerType<SandboxListener>("SandboxListener");
}
