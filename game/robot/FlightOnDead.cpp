/*
 * Exposes an overridable death hook by name; this base version stays empty.
 */
#include "game/robot/FlightOnDead.h"

#include "engine/core/Describe.h"

void FlightOnDead::describe(engine::Describe<FlightOnDead>& d) {
    d.op("OnDead", &FlightOnDead::OnDead);
}

void FlightOnDead::OnDead(engine::GameObject*) {}
