#pragma once
// The scene's lighting settings: the sky, the ambient light from three colours (from above,
// from the horizon, from below), and distance fog. Game code may change them at any time (a
// weather picker swaps the sky); a new scene starts from the defaults and its
// RenderEnvironment component, if any, sets its own.

#include <memory>

#include "engine/core/Math.h"

namespace engine {

class Material;

class RenderSettings {
  public:
    enum class FogMode { Off, Linear, Exponential };

    static std::shared_ptr<Material> skybox();  // null: the camera's background colour
    static void setSkybox(std::shared_ptr<Material> sky);
    static Color ambientSkyColor();
    static Color ambientEquatorColor();
    static Color ambientGroundColor();
    static void setAmbient(Color sky, Color equator, Color ground);
    static void setAmbientSkyColor(Color c);
    static void setAmbientEquatorColor(Color c);
    static void setAmbientGroundColor(Color c);

    static FogMode fogMode();
    static Color fogColor();
    static float fogStart();    // linear: no fog nearer than this
    static float fogEnd();      // linear: full fog from here
    static float fogDensity();  // exponential
    static void setFog(FogMode mode, Color color, float start, float end, float density);

    static void reset();  // the defaults a scene starts from
};

}  // namespace engine
