/*
 * Moves a component through its lifecycle and ties its routines to the current engine. Enabling
 * and other state changes go through refresh, which compares the wanted state with running_ and
 * fires a hook only on a difference.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Behaviour::~Behaviour() = default;

Transform& Behaviour::transform() const {
    return object_->transform();
}
const std::string& Behaviour::name() const {
    return object_->name();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refresh();
}

void Behaviour::ensureAwake() {
    if (awoken_ || destroying_) return;
    // Set before the hook, so a nested call from awake does not run it twice.
    awoken_ = true;
    awake();
}

void Behaviour::refresh() {
    bool want = enabled_ && !destroying_ && object_ && object_->activeInHierarchy();
    if (want == running_) return;
    auto& engine = Engine::current();
    if (want) {
        if (!awoken_) return;  // awake comes first; the object's activation calls refresh again
        // Updated before onEnable, so a hook that calls setEnabled sees the new state and refresh
        // can reverse it.
        running_ = true;
        engine.behaviourRunning(this, true);
        onEnable();
    } else {
        running_ = false;
        engine.behaviourRunning(this, false);
        onDisable();
    }
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    auto& s = Engine::current().scheduler();
    if (!object_ || !object_->activeInHierarchy()) {
        log("routine not started: object " + (object_ ? object_->path() : std::string("?")) + " is inactive");
        return {};
    }
    return s.start(std::move(routine), this);
}

void Behaviour::stopRoutine(RoutineHandle h) {
    if (!h) return;
    Engine::current().scheduler().stop(h);
}

void Behaviour::stopAllRoutines() {
    // Does nothing when no engine is current.
    if (auto* e = Engine::tryCurrent()) e->scheduler().stopOwner(this);
}

}  // namespace engine
