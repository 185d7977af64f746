/*
 * Start schedules one delayed clean-up, which switches off cars or civilians by level. The level
 * is read when the clean-up runs, not when it is scheduled, and the "CleanUp" operation can run
 * the same rules on request.
 */
#include "game/city/TrafficHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "game/state/GameConstants.h"

void TrafficHandler::start() {
    if (cleanUpAfter >= 0) invoke(&TrafficHandler::cleanUp, cleanUpAfter);
}

void TrafficHandler::cleanUp() {
    auto off = [](std::vector<engine::Ref<engine::GameObject>>& list, size_t number) {
        // A number past the end of the list, or an entry with no object, is passed over: on level
        // 6 a city with two cars loses none.
        if (number >= 1 && number <= list.size())
            if (auto* o = list[number - 1].get()) o->setActive(false);
    };
    switch (GameConstants::currentLevel) {
        case 10:
            for (size_t i = 1; i <= civilians.size(); ++i) off(civilians, i);
            break;
        case 0:
        case 9:
            // With five cars listed, the first two stay and cars 3, 4 and 5 go.
            for (size_t i = 3; i <= trafficCars.size(); ++i) off(trafficCars, i);
            break;
        case 2:
            off(trafficCars, 1);
            off(trafficCars, 2);
            break;
        case 4:
            off(trafficCars, 4);
            break;
        case 6:
            for (size_t i : {3, 4, 5}) off(trafficCars, i);
            break;
        case 16:
            off(trafficCars, 3);
            break;
        default:
            break;
    }
}

void TrafficHandler::describe(engine::Describe<TrafficHandler>& d) {
    d.field("trafficCars", &TrafficHandler::trafficCars).field("civilians", &TrafficHandler::civilians);
    d.field("cleanUpAfter", &TrafficHandler::cleanUpAfter);
    d.op("CleanUp", &TrafficHandler::cleanUp);
}
