/*
 * Plays the breakdown as one timed routine run from start(). The driving ambulance falters, stops
 * and is replaced by a dummy together with the patient, the driver and the picking spot.
 * ShowLevelObjective is raised after the swap, so its listeners find these in place.
 */
#include "game/missions/AmbulanceHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/SoundManager.h"
#include "game/missions/MissionSteps.h"
#include "kits/waypoint/WaypointFollower.h"
using namespace MissionSteps;

void AmbulanceHandler::describe(engine::Describe<AmbulanceHandler>& d) {
    d.field("cutSceneCam", &AmbulanceHandler::cutSceneCam)
        .field("patient", &AmbulanceHandler::patient)
        .field("ambulanceDriver", &AmbulanceHandler::ambulanceDriver)
        .field("pickingSpot", &AmbulanceHandler::pickingSpot)
        .field("ambulance", &AmbulanceHandler::ambulance)
        .field("dummyAmbulance", &AmbulanceHandler::dummyAmbulance);
}

void AmbulanceHandler::start() {
    startRoutine(sequence());
}

engine::Routine AmbulanceHandler::sequence() {
    music(3, true);
    co_await engine::wait(5.0);
    if (auto* s = SoundManager::instance) s->SetIgnitionFailureSound(true);
    // Two pauses 0.4 seconds apart make the stutter, and stopPath() ends the drive 0.8 seconds
    // after the first. The reference is looked up again after each wait, as the ambulance may have
    // gone.
    if (auto* a = ambulance.get()) a->pause(0.2f);
    co_await engine::wait(0.4);
    if (auto* a = ambulance.get()) a->pause(0.2f);
    co_await engine::wait(0.4);
    stopPath(ambulance.get());
    if (auto* s = SoundManager::instance) s->SetIgnitionFailureSound(false);
    co_await engine::wait(3.0);
    setActive(cutSceneCam, false);
    setActive(patient, true);
    setActive(ambulanceDriver, true);
    setActive(pickingSpot, true);
    setActive(dummyAmbulance, true);
    if (auto* a = ambulance.get()) a->gameObject().setActive(false);
    music(3, false);
    ShowLevelObjective.raise();
}
