#pragma once
// Scene content for the lighting settings: put one on any object of a scene and its values
// become the scene's sky, ambient colours and fog when it wakes.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class RenderEnvironment : public Behaviour {
  public:
    std::string skybox;  // material name; empty: the camera's background colour
    Color ambientSky{0.55f, 0.62f, 0.72f, 1}, ambientEquator{0.45f, 0.45f, 0.42f, 1},
        ambientGround{0.28f, 0.26f, 0.24f, 1};
    int fogMode = 1;  // 0 off, 1 linear, 2 exponential
    Color fogColor{0.78f, 0.86f, 0.93f, 1};
    float fogStart = 40, fogEnd = 220, fogDensity = 0.01f;

    void preload() override;
    void awake() override { apply(); }
    void apply();

    static void describe(Describe<RenderEnvironment>& d);
};

}  // namespace engine
