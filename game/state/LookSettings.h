#pragma once
// The player's look settings, kept in the settings store by the settings screen and read by
// every look control (the first-person look and touch pad, the robot's camera) when it starts:
// a sensitivity multiplying each turn, clamped to its range (a damaged store never yields a
// view that will not turn or spins), and whether the look's pitch is inverted.

#include <string_view>

class LookSettings {
  public:
    static constexpr std::string_view sensitivityKey = "lookSensitivity";  // float 0.25 .. 3
    static constexpr std::string_view invertKey = "lookInvert";            // int 0 or 1
    static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 3.0f;

    static float sensitivity();
    static bool invert();
    static void setSensitivity(float v);
    static void setInvert(bool on);
};
