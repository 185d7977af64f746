#pragma once
// Hit points of a character (a shooter enemy, later any person the first-person player fights):
// takes damage with who dealt it and how, and at zero dies once: its behaviours stop, the body
// falls with physics (pushed by the blow when one is given), the kill is reported, and the
// object is removed after `removeBodyTime` seconds.

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Animation;
class Rigidbody;
class Transform;
}  // namespace engine

namespace kits {

class CharacterDamage : public engine::Behaviour {
  public:
    using Killed = engine::Event<CharacterDamage>;
    using Damaged = engine::Event<CharacterDamage, CharacterDamage*, float>;
    static inline Killed EnemyKilled;  // a character died
    static inline Damaged OnDamaged;   // a character took damage and lives

    float hitPoints = 100;
    float maximumHitPoints = 100;
    float removeBodyTime = 5;  // seconds after death; 0 keeps the body
    float fallForce = 4;       // metres per second the body is knocked along the attack
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Animation> anim;
    std::string deathClip = "death";

    static void describe(engine::Describe<CharacterDamage>& d);
    void awake() override;

    // Take `damage` points (negative or non-finite amounts do nothing). `attackDir` and
    // `attackerPos` may be zero; `attacker` may be empty.
    void ApplyDamage(float damage, engine::Vec3 attackDir, engine::Vec3 attackerPos,
                     engine::Transform* attacker, bool isPlayer, bool isExplosion,
                     engine::Rigidbody* hitBody = nullptr, float bodyForce = 0);
    bool dead() const { return dead_; }
    bool lastHitByPlayer() const { return byPlayer_; }

  private:
    void opDamage(float damage) { ApplyDamage(damage, {}, {}, nullptr, false, false); }
    void die(engine::Vec3 push);

    bool dead_ = false;
    bool byPlayer_ = false;
};

}  // namespace kits
