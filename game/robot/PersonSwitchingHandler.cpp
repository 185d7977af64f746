/*
 * Swaps two figures when a person is lifted: SwitchPersons shows the carried one and hides the
 * lying one picked by the global level number, and HidePersonInHand takes the carried one away
 * again. Both work by switching objects active or inactive, so nothing is created or destroyed.
 * The two operations are also registered by name, next to the object references they act on.
 */
#include "game/robot/PersonSwitchingHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/state/GameConstants.h"

void PersonSwitchingHandler::describe(engine::Describe<PersonSwitchingHandler>& d) {
    d.field("level1LyingPerson", &PersonSwitchingHandler::level1LyingPerson)
        .field("level4LyingPerson", &PersonSwitchingHandler::level4LyingPerson)
        .field("level6LyingPerson", &PersonSwitchingHandler::level6LyingPerson)
        .field("level7LyingPerson", &PersonSwitchingHandler::level7LyingPerson)
        .field("level8LyingPerson", &PersonSwitchingHandler::level8LyingPerson)
        .field("personInHand", &PersonSwitchingHandler::personInHand)
        .field("currentLevel", &PersonSwitchingHandler::currentLevel)
        .op("SwitchPersons", &PersonSwitchingHandler::SwitchPersons)
        .op("HidePersonInHand", &PersonSwitchingHandler::HidePersonInHand);
}

void PersonSwitchingHandler::HidePersonInHand() {
    if (personInHand) personInHand->setActive(false);
}

void PersonSwitchingHandler::SwitchPersons() {
    // Whoever was lifted is now in the robot's arms, on every level that carries someone.
    if (personInHand) personInHand->setActive(true);
    // Copied afresh on each switch, so a value set beforehand is overwritten. A level with no case
    // below still gets its number stored and the carried figure shown; it just has nothing to
    // hide.
    currentLevel = GameConstants::currentLevel;
    engine::Ref<engine::GameObject>* figure = nullptr;
    switch (currentLevel) {
        case 1:
            figure = &level1LyingPerson;
            break;
        case 3:
            figure = &level4LyingPerson;
            break;
        case 6:
            figure = &level6LyingPerson;
            engine::log("person active");
            break;
        case 7:
            figure = &level7LyingPerson;
            break;
        case 9:
            figure = &level8LyingPerson;
            break;
        default:
            return;
    }
    // The pointer itself is set here, because the default case has returned; this tests whether
    // the chosen reference holds an object.
    if (*figure) (*figure)->setActive(false);
}
