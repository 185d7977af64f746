/*
 * Logs the number carried by each event it hears. Subscribing on enable is paired with clearing on
 * disable, so enabling again does not stack a second subscription.
 */
#include "app/sandbox/SandboxListener.h"

#include "app/sandbox/SandboxPinger.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"

void SandboxListener::describe(engine::Describe<SandboxListener>& d) {
    d.field("label", &SandboxListener::label);
}

void SandboxListener::onEnable() {
    subs_.add(SandboxPinger::Pinged, this, &SandboxListener::onPing);
}
void SandboxListener::onDisable() {
    subs_.clear();
}

void SandboxListener::onPing(int n) {
    engine::log("sandbox: " + label + " heard ping " + std::to_string(n));
}
