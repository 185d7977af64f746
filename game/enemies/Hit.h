#pragma once
// The blow receiver of a melee enemy (its body's child 10): counts blows from the robot's
// "attack" colliders and from plastic bombs, plays the reaction clip, and on the last blow (or
// any fire contact) throws the body with physics and reports the kill.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animation;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

class Hit : public engine::Behaviour {
  public:
    using Hitted = engine::Event<Hit, engine::Transform*>;
    static inline Hitted OnHitted;

    static constexpr double kRearm = 1;
    static constexpr float kBombRemoval = 0.4f;
    static constexpr float kFade = 0.2f;

    engine::Ref<engine::Transform> parent_;
    bool once = false;
    int32_t count = 0;
    int32_t totalCountsToDie = 2;
    std::vector<engine::Ref<engine::GameObject>> bloodSplashes;
    engine::Ref<engine::Animation> hitAnim;
    engine::Ref<engine::Transform> pivot;
    bool died = false;
    engine::Ref<engine::Rigidbody> rb;
    float forceAmount = 0;  // newtons over one physics step; content sets it

    static void describe(engine::Describe<Hit>& d);
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void HitfromParticles();
    void OnParticleCollision(engine::GameObject* other);

  private:
    // A counted blow from a fist, a foot or a bomb; `bomb` is removed when its blow kills.
    void blow(engine::GameObject* bomb);
    void throwBody(engine::Vec3 push);
    engine::Routine rearm();
};
