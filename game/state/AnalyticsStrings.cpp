/*
 * Builds a progression event's text from the level number, written twice, and a word chosen by the
 * kind of progress.
 */
#include "game/state/AnalyticsStrings.h"

std::string AnalyticsStrings::progression(int level, Progression what) {
    std::string_view suffix;
    switch (what) {
        case Progression::Started:
            suffix = "Started";
            break;
        case Progression::Completed:
            suffix = "Completed";
            break;
        case Progression::Failed:
            suffix = "Failed";
            break;
        case Progression::Paused:
            suffix = "Paused";
            break;
        case Progression::Restarted:
            suffix = "Restarted";
            break;
    }
    // Written without padding: level 3 with Failed gives
    // Progression_Normal:Level_(3):Level_(3)_Failed.
    std::string n = std::to_string(level);
    return "Progression_Normal:Level_(" + n + "):Level_(" + n + ")_" + std::string(suffix);
}
