/*
 * Writes a log line from each hook, tagged with a label that tells several objects apart in one
 * log. The per-frame hook logs only once: its flag is never set back, so disabling and enabling
 * the object again does not bring a second "first update".
 */
#include "app/sandbox/SandboxLifecycle.h"

#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void SandboxLifecycle::describe(engine::Describe<SandboxLifecycle>& d) {
    d.field("label", &SandboxLifecycle::label);
}

void SandboxLifecycle::awake() {
    engine::log("sandbox: " + label + " awake");
}
void SandboxLifecycle::onEnable() {
    engine::log("sandbox: " + label + " onEnable");
}
void SandboxLifecycle::start() {
    engine::log("sandbox: " + label + " start");
}

void SandboxLifecycle::update() {
    if (!firstUpdate_) return;
    firstUpdate_ = false;
    engine::log("sandbox: " + label + " first update at frame " + std::to_string(engine::Time::frameCount()));
}

void SandboxLifecycle::onDisable() {
    engine::log("sandbox: " + label + " onDisable");
}
void SandboxLifecycle::onDestroy() {
    engine::log("sandbox: " + label + " onDestroy");
}
