#pragma once
// A perspective camera on its object's transform (looking along the object's forward, +z).
// Enabled cameras draw in depth order, each into its viewport; the last one drawn is on top, so
// switching on a cut-scene camera of higher depth takes the picture over.
//
// Screen points are in pixels of the whole screen (Screen::width() x height()), origin at the
// top-left, y down, the same as touches and the 2D overlay. Viewport points are 0..1 across the
// camera's viewport, also from its top-left. The z of a screen or viewport point is the
// distance in front of the camera along its forward direction.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Ray.h"

namespace engine {

class Camera : public Behaviour {
  public:
    enum ClearFlags { kClearSky = 0, kClearSolidColor = 1, kClearDepthOnly = 2 };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Vec2 viewportPosition{0, 0};  // top-left corner, fractions of the screen
    Vec2 viewportSize{1, 1};
    int clearFlags = kClearSky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    void onEnable() override;
    void onDisable() override;

    struct PixelRect {
        float x, y, w, h;
    };
    PixelRect pixelRect() const;
    float aspect() const;
    Mat4 viewMatrix() const;        // world to view space (view space looks down -z, like OpenGL)
    Mat4 projectionMatrix() const;  // view to clip space

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Ray screenPointToRay(Vec2 screen) const;  // starts on the near plane
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Ray viewportPointToRay(Vec2 viewport) const;

    // The camera whose picture is on top: the enabled camera of highest depth (the first
    // enabled of those with equal depth). Null when none is enabled or there is no render system.
    static Camera* main();

    static void describe(Describe<Camera>& d);

  private:
    Vec2 screenToViewport(Vec2 s) const;
};

}  // namespace engine
