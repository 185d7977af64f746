#pragma once
// Names of the most used settings-store keys, each equal to its own field name. Keys used in
// one place only ("vantortexture", "1stTimeL" + n, "FirstTime", ...) are written where used.

#include <string_view>

class MyPlayerPrefs {
  public:
    static constexpr std::string_view musicValue = "musicValue";
    static constexpr std::string_view fxValue = "fxValue";
    static constexpr std::string_view LevelsUnlocked = "LevelsUnlocked";
    static constexpr std::string_view coins = "coins";
    static constexpr std::string_view healthPacks = "healthPacks";
    static constexpr std::string_view playingForTheFirstTime = "playingForTheFirstTime";
    static constexpr std::string_view robot1 = "robot1";
    static constexpr std::string_view robot2 = "robot2";
    static constexpr std::string_view robot3 = "robot3";
    static constexpr std::string_view robot4 = "robot4";
};
