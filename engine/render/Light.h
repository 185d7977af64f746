#pragma once
// The sun: a directional light shining along its object's forward direction, optionally
// casting shadows over the first `shadowDistance` metres in front of the camera. The first
// enabled light is the sun; others are ignored.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Light : public Behaviour {
public:
    Color color{1.0f, 0.93f, 0.8f, 1};  // warm daylight
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.75f;   // 0: no darkening, 1: only ambient in shadow
    float shadowDistance = 80;      // metres from the camera covered by the shadow map
    int shadowResolution = 2048;    // texels along a side of the shadow map

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Light>& d);
};

}  // namespace engine
