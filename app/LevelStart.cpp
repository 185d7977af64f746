/*
 * Counts the level records in the LevelHandler prefab and sets the global state that gameplay
 * starts from. runGame checks the number against the count first, then calls enterLevel just
 * before it loads the scene.
 */
#include "app/LevelStart.h"

#include "engine/core/Prefabs.h"
#include "engine/core/SceneBuilder.h"
#include "engine/services/AnalyticsService.h"
#include "game/state/AnalyticsStrings.h"
#include "game/state/GameConstants.h"

int levelRecordCount(std::string& error) {
    engine::LoadError e;
    auto doc = engine::parseContentFile(engine::Prefabs::file("LevelHandler"), e);
    if (!doc) {
        error = e.text();
        return -1;
    }
    const auto& object = (*doc)["object"];
    if (!object.is_object() || !object.contains("children") || !object["children"].is_array()) {
        error = engine::Prefabs::file("LevelHandler") + ": no level records";
        return -1;
    }
    // Levels count from 0: with 12 children the valid numbers are 0 to 11.
    return static_cast<int>(object["children"].size());
}

void enterLevel(int level) {
    engine::AnalyticsService::get().designEvent(
        AnalyticsStrings::progression(level, AnalyticsStrings::Progression::Started));
    GameConstants::currentLevel = level;
    GameConstants::PlayLevel = true;
    GameConstants::TakeToSs = false;
    GameConstants::takeToMm = false;
}
