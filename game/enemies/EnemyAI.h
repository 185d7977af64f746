#pragma once
// One melee enemy (a person or an animal): a seven-state machine that picks its clips by prefix,
// drives its waypoint follower through static events, chases and strikes its target, and dies.
// It sits on the enemy's body object, whose child 8 is the attack zone and child 10 the blow
// receiver; the body's parent is the enemy's root, removed 3 s after death.
//
// The chase moves the body through the hero kit's character motion when `motion` is set (the
// body is then a dynamic capsule that slides along walls and other enemies and stands on the
// ground by gravity); without it, and always for a water enemy, the body is placed directly at
// the probed ground height (or the target's height in water).

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Animation;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine
namespace kits {
class HeroController;
}

class EnemyAI : public engine::Behaviour {
  public:
    enum class State : int32_t { idle = 0, walk = 1, run = 2, attack = 3, alert = 4, hit = 5, death = 6 };

    using StartMove = engine::Event<EnemyAI, EnemyAI*>;
    using PauseMove = engine::Event<EnemyAI, EnemyAI*>;
    using ResumeMove = engine::Event<EnemyAI, EnemyAI*>;
    using StopMove = engine::Event<EnemyAI, EnemyAI*>;
    using ChangeSpeed = engine::Event<EnemyAI, EnemyAI*, float>;
    using AttackTarget_ = engine::Event<EnemyAI, float>;
    using EnemyDied = engine::Event<EnemyAI>;
    using AnimalDeath = engine::Event<EnemyAI, engine::Transform*>;
    using HumanDied = engine::Event<EnemyAI>;
    static inline StartMove OnStartMove;
    static inline PauseMove OnPauseMove;
    static inline ResumeMove OnResumeMove;
    static inline StopMove OnStopMove;
    static inline ChangeSpeed OnChangeSpeed;
    static inline AttackTarget_ OnTargetAttacked;
    static inline EnemyDied EnemyKilled;
    static inline AnimalDeath OnAnimalDeath;
    static inline HumanDied OnHumanDied;

    static constexpr int kAttackZoneChild = 8;
    static constexpr int kBlowReceiverChild = 10;
    static constexpr double kZoneRearm = 1;
    static constexpr float kDeathDestroyTime = 3;

    engine::Ref<engine::Animation> animation_;
    State currentState = State::idle;
    std::string idlePrefix = "idle";
    int noOfIdleAnimations = 1;
    std::string walkPrefix = "walk";
    int noOfWalkAnimations = 1;
    std::string runPrefix = "run";
    int noOfRunAnimations = 1;
    std::string attackPrefix = "attack";
    int noOfAttackAnimations = 1;
    std::string hitPrefix = "hit";
    int noOfHitAnimations = 1;
    std::string deathPrefix = "death";
    int noOfDeathAnimations = 1;
    float walkSpeed = 1.5f;
    float runSpeed = 4;
    float attackSpeed = 4;
    float attackForce = 5;
    float attackDistance = 1.6f;
    bool isSeaAnimalAttack = false;
    bool isHuman = true;
    engine::Ref<engine::Transform> pivotForFood;
    engine::Ref<engine::GameObject> colliders;
    engine::Ref<engine::Transform> target;
    bool debugLog = false;
    bool containMap = false;
    float destroyTime = 5;
    State previousState = State::idle;
    float dist = 0;
    bool attackOnce = false;
    engine::Vec3 pos{};
    float DetectorLength = 25;
    float yPos = 0;
    bool changeToIdle = false;
    bool died = false;
    bool once = false;
    int attackCount = 0;
    // The kit's character motion that carries the chase; empty: the body is placed directly.
    engine::Ref<kits::HeroController> motion;

    static void describe(engine::Describe<EnemyAI>& d);
    void awake() override;
    void start() override;
    void update() override;

    void ChangeState(State st);
    void OnChangeState(State st) { ChangeState(st); }
    void PlayPreviousState();
    void OnSetTarget(engine::Transform* t) { target = t; }
    void ChangeStateAnimation();
    void Idle();
    void Walk();
    void Run();
    void AttackTarget();
    void Hitted();
    void Death();
    void ApplyDamage();
    void AttackLogic();
    void DebugLog(const std::string& text) const;

    // The clip a state entry plays: the bare prefix for 0 or 1 clips, else the prefix and a
    // number from 1 to count.
    static std::string clipName(const std::string& prefix, int count);

  private:
    void opChangeState(int st) { OnChangeState(static_cast<State>(st)); }
    void crossFade(const std::string& prefix, int count, float fade);
    void enterAttack();
    float groundHeight();
    void chaseStep(engine::Vec3 from, float height);
    // The chase direction turned along whatever wall or body stands in its way.
    engine::Vec3 slide(engine::Vec3 dir) const;
    void holdStill();
    void setChasing(bool on);
    engine::Routine rearmZone();

    engine::Rigidbody* body_ = nullptr;
};
