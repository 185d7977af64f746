#pragma once
// The player's settings beyond the two volumes, one stored key each, read with their defaults
// and clamped to their ranges (a damaged store never yields a setting the game cannot use).
// apply() (at start-up and on each change) hands the engine what it serves (render scale,
// shadows, frame cap); the left-handed layout mirrors the HUD when the main scene loads; the look
// controls read the look settings (LookSettings) when they start.

#include <string_view>

#include "game/state/LookSettings.h"

class PlayerSettings {
  public:
    static constexpr std::string_view renderScaleKey = "renderScale";  // float 0.5 .. 1
    static constexpr std::string_view shadowsKey = "shadows";          // int 0 or 1
    static constexpr std::string_view frameCapKey = "frameCap";        // int 0 (none), 30, 60
    static constexpr std::string_view lookSensitivityKey = LookSettings::sensitivityKey;
    static constexpr std::string_view lookInvertKey = LookSettings::invertKey;
    static constexpr std::string_view leftHandedKey = "leftHanded";  // int 0 or 1
    static constexpr std::string_view consentKey = "setConsent";     // the consent answer

    static float renderScale();
    static bool shadows();
    static int frameCap();
    static float lookSensitivity();
    static bool lookInvert();
    static bool leftHanded();
    static bool adConsent();

    static void setRenderScale(float v);
    static void setShadows(bool on);
    static void setFrameCap(int fps);  // snapped to 0, 30 or 60
    static void setLookSensitivity(float v);
    static void setLookInvert(bool on);
    static void setLeftHanded(bool on);
    // Stores the answer and restarts the advert service with it, so the next request follows it.
    static void setAdConsent(bool given);

    static void apply();
};
