#pragma once
// A line through a list of points drawn as a flat ribbon that faces the camera: bullet
// tracers, aim lines, laser beams. With a fadeTime the line fades out after each show().

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class LineTracer : public Behaviour {
  public:
    std::vector<Vec3> positions;  // at least two to draw
    bool worldSpace = true;       // false: points are in the object's local space
    float width = 0.05f;          // metres
    Color startColor{1, 0.9f, 0.5f, 1}, endColor{1, 0.6f, 0.2f, 0.6f};
    float fadeTime = 0;  // seconds; 0: stays until changed
    bool additive = true;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void show(Vec3 from, Vec3 to);  // a two-point line, restarting the fade
    void hide() { visible_ = false; }
    bool visible() const { return visible_ && positions.size() >= 2; }
    float fade() const;  // 1 just shown, 0 faded out
    Vec3 worldPoint(size_t i) const;

    static void describe(Describe<LineTracer>& d);

  private:
    float age_ = 0;
    bool visible_ = true;
};

}  // namespace engine
