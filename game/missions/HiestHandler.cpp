#include "game/missions/HiestHandler.h"

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/missions/MissionSteps.h"
#include "game/state/GameConstants.h"
using namespace MissionSteps;

void HiestHandler::describe(engine::Describe<HiestHandler>& d) {
    d.field("cutSceneCam", &HiestHandler::cutSceneCam)
        .field("dummyCriminals", &HiestHandler::dummyCriminals)
        .field("realCriminals", &HiestHandler::realCriminals)
        .field("delayTime", &HiestHandler::delayTime)
        .field("isDualLevel", &HiestHandler::isDualLevel)
        .field("dummyOfficers", &HiestHandler::dummyOfficers)
        .field("realOfficers", &HiestHandler::realOfficers)
        .field("pickingPosition", &HiestHandler::pickingPosition)
        .field("OfficerToDie", &HiestHandler::OfficerToDie);
    // Registered by name because the sequence itself doesn't show the picking position.
    d.op("ShowPickingPosition", &HiestHandler::ShowPickingPosition);
}

void HiestHandler::onEnable() {
    startRoutine(sequence());
}

void HiestHandler::ShowPickingPosition() {
    setActive(pickingPosition, true);
}

engine::Routine HiestHandler::sequence() {
    // The level and its tune are read once, before the waits, so the music switched off at the end
    // is the one switched on here even if currentLevel changes in between.
    const int level = GameConstants::currentLevel;
    const int tune = levelMusic(level);
    music(tune, true);
    setActive(realCriminals, false);
    setActive(dummyCriminals, true);
    setActive(cutSceneCam, true);
    // The wait is split so that the shot falls 2.5 seconds before the scene ends: with delayTime 5
    // the officer is hit at 2.5 and the camera goes off at 5. A delayTime under 2.5 would make
    // this first wait negative.
    co_await engine::wait(delayTime - 2.5);
    if (isDualLevel && level != 12 && level != 13) play(OfficerToDie.get(), "GotShot");
    co_await engine::wait(2.5);
    setActive(cutSceneCam, false);
    setActive(dummyCriminals, false);
    setActive(realCriminals, true);
    music(tune, false);
    ShowLevelObjective.raise();
    if (isDualLevel) {
        if (level != 12) setActive(dummyOfficers, false);
        setActive(realOfficers, true);
    }
}
