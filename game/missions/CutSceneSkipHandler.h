#pragma once
// The skip button of a level's opening cut scene: the stand-in criminals and cut-scene cameras
// go, the level's real criminals come, and the objective is asked for.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

#include <vector>

#include "engine/core/Event.h"

class CutSceneSkipHandler : public engine::Behaviour {
  public:
    using ShowObjective = engine::Event<CutSceneSkipHandler>;
    static inline ShowObjective ShowLevelObjectiveSkipButtonPressed;

    std::vector<engine::Ref<engine::GameObject>> dummyCriminals, realcriminal, cutsceneCam;

    static void describe(engine::Describe<CutSceneSkipHandler>& d);
    void SkippButtonPressed();

    // Index of the real criminals of a level in `realcriminal`, -1 for none.
    static int realCriminalIndex(int level);
};
