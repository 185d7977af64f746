#include "game/missions/CutSceneSkipHandler.h"

#include "engine/core/Describe.h"
#include "game/state/GameConstants.h"

void CutSceneSkipHandler::describe(engine::Describe<CutSceneSkipHandler>& d) {
    d.field("dummyCriminals", &CutSceneSkipHandler::dummyCriminals)
        .field("realcriminal", &CutSceneSkipHandler::realcriminal)
        .field("cutsceneCam", &CutSceneSkipHandler::cutsceneCam);
    d.op("SkippButtonPressed", &CutSceneSkipHandler::SkippButtonPressed);
}

int CutSceneSkipHandler::realCriminalIndex(int level) {
    // The order of realcriminal must follow levels 2, 4, 5, 9, 10: on level 9 the entry at index 3
    // is used.
    switch (level) {
        case 2:
            return 0;
        case 4:
            return 1;
        case 5:
            return 2;
        case 9:
            return 3;
        case 10:
            return 4;
        default:
            return -1;
    }
}

void CutSceneSkipHandler::SkippButtonPressed() {
    for (auto& o : dummyCriminals)
        if (auto* g = o.get()) g->setActive(false);
    for (auto& o : cutsceneCam)
        if (auto* g = o.get()) g->setActive(false);
    int i = realCriminalIndex(GameConstants::currentLevel);
    // The -1 of a level without an entry and an index past the end of a short list are both passed
    // over; the event is raised all the same.
    if (i >= 0 && static_cast<size_t>(i) < realcriminal.size())
        if (auto* g = realcriminal[static_cast<size_t>(i)].get()) g->setActive(true);
    ShowLevelObjectiveSkipButtonPressed.raise();
}
