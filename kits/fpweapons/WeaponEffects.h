#pragma once
// What a shot leaves in the world: an impact effect at the hit point chosen by the surface's tag
// (sparks on metal, dust on concrete, blood on bodies), a bullet mark on hard surfaces that
// fades after a while, and the tracer line of each cast. Effects and marks come from the object
// pool by index; a surface with no entry of its own uses the default one.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class LineTracer;
struct RaycastHit;
}  // namespace engine

namespace kits {

class ObjectPool;

class WeaponEffects : public engine::Behaviour {
  public:
    engine::Ref<ObjectPool> pool;  // the scene's pool when not set
    // Surface n: objects tagged surfaceTags[n] (exact text) get the impact effect and the mark at
    // those pool indices (-1: none). Other tags use the default pair.
    std::vector<std::string> surfaceTags;
    std::vector<int> impactIndices, markIndices;
    int defaultImpactIndex = -1, defaultMarkIndex = -1;
    int meleeImpactIndex = -1;  // blows use this one on every surface when set
    float impactLifetime = 1.0f;
    float markLifetime = 8.0f;  // marks fade out over their last `markFadeTime` seconds
    float markFadeTime = 2.0f;
    float markOffset = 0.01f;  // off the surface, so it does not flicker into it
    engine::Ref<engine::LineTracer> tracer;
    float tracerLength = 60;

    static void describe(engine::Describe<WeaponEffects>& d);
    void start() override;

    void ImpactEffects(const engine::RaycastHit& hit, bool melee);
    void BulletMarks(const engine::RaycastHit& hit, bool melee);
    // A tracer from `from` along `direction`, ending at `hitPoint` when the cast hit something.
    void Tracer(engine::Vec3 from, engine::Vec3 direction, const engine::Vec3* hitPoint);

    int impactsShown() const { return impacts_; }
    int marksShown() const { return marks_; }
    int tracersShown() const { return tracers_; }

  private:
    int indexFor(const engine::Collider* c, const std::vector<int>& list, int fallback) const;
    engine::GameObject* place(int index, const engine::RaycastHit& hit, float lifetime, float offset);

    int impacts_ = 0, marks_ = 0, tracers_ = 0;
};

}  // namespace kits
