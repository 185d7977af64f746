#pragma once
// A light. Directional: the sun, shining along its object's forward direction, optionally
// casting shadows over the first `shadowDistance` metres in front of the camera; the first
// enabled directional light is the sun, other directional ones are ignored. Point: shines all
// round from its object's position out to `range` metres (street lights, muzzle flashes).
// Spot: a point light limited to a cone of `spotAngle` degrees along its forward direction
// (car lights, the flashlight). Point and spot lights cast no shadows; each drawn batch takes
// at most RenderFrame::kMaxLightsPerBatch of them (a large one, the ground or a city tile,
// kMaxLightsPerLargeBatch), the ones that light most of it in view, and lamps far from the
// camera fade out to light nothing (their glow meshes still show them).
//
// The sun's shadow map is cast by the renderers whose castShadows is on; content turns it off
// for what never moves (the city's tiles and street furniture), so the map is kept for the
// robot, people, enemies and cars.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Light : public Behaviour {
  public:
    enum Kind { kDirectional = 0, kPoint = 1, kSpot = 2 };

    int kind = kDirectional;
    Color color{1.0f, 0.93f, 0.8f, 1};  // warm daylight
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0: no darkening, 1: only ambient in shadow
    float shadowDistance = 80;     // metres from the camera covered by the shadow map
    int shadowResolution = 2048;   // texels along a side of the shadow map
    float range = 10;              // point and spot: metres to where the light fades out
    float spotAngle = 45;          // spot: full cone angle, degrees

    void preload() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Light>& d);
};

}  // namespace engine
