#pragma once
// The physics world of an Engine: a Bullet dynamics world kept in step with the scene. Each
// physics step it takes in what moved (static and kinematic colliders, teleported bodies),
// simulates exactly one step of the given length, writes the dynamic bodies back to their
// transforms, then tells behaviours about trigger and collision contacts.
//
// Contacts: a pair of colliders is seen when at least one of them is a trigger (trigger enter,
// then stay on each later step, then exit) or both are solid (collision enter). Exit also comes
// when either collider leaves the world while the pair overlaps; an object that is itself going
// inactive is not told. The collider's own object and, when different, its body's object hear
// about it. Per step the order is: trigger enters, stays, exits, then collision enters.
//
// Queries see the world as of the last step (or the last syncTransforms).

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btTransform;
class btVector3;
struct btBroadphaseRayCallback;

namespace engine {

class Behaviour;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct Collision;
struct QueryFilter;
struct RawHit;

enum class QueryTriggers { Ignore, Collide };

class PhysicsWorld : public System {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;
    FrameOrder order() const override { return FrameOrder::Physics; }
    void syncTransforms();  // take in moved transforms now rather than at the next step

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // Filtering applies to contacts and triggers alike and is kept while colliders are disabled.
    void ignoreCollision(Collider& a, Collider& b, bool ignore);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;
    void ignoreLayerCollision(int layerA, int layerB, bool ignore);
    bool isIgnoringLayerCollision(int layerA, int layerB) const;

    // A ray of `maxDistance` along `direction` (normalised here). Rays starting inside a collider
    // do not hit that collider.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                 QueryTriggers triggers);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                       QueryTriggers triggers);  // nearest first
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                    LayerMask mask, QueryTriggers triggers);
    std::vector<RaycastHit> sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                          LayerMask mask, QueryTriggers triggers);
    // A capsule whose cap spheres are centred on `point1` and `point2`, swept like a sphere cast:
    // what a character of that shape would touch first on its way.
    bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, float maxDistance,
                     RaycastHit* hit, LayerMask mask, QueryTriggers triggers);

    // Sweeps the collider's own shape (sphere, box or capsule) from where it is, as the world last
    // saw it. The collider's own body and the colliders riding with it are never hit, nor are
    // surfaces the shape is already moving away from.
    bool colliderCast(const Collider& c, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
                      QueryTriggers triggers = QueryTriggers::Ignore);
    // The kinematic move of a character: the collider is swept along `motion`, stops `skin` short
    // of what it meets and slides the rest of the way along that surface, up to `maxSlides`
    // times. Returns the motion that can be made; nothing is moved (set the transform, then
    // syncObject so that later sweeps in the same step see it).
    Vec3 sweepAndSlide(const Collider& c, Vec3 motion, LayerMask mask, int maxSlides = 4, float skin = 0.01f);
    // Takes in the moved transform of one object's body and colliders now, for queries made
    // before the next step.
    void syncObject(GameObject& o);

    // Real time of the last step, in seconds: all of it, and the part spent telling behaviours
    // about contacts.
    double lastStepSeconds() const { return lastStep_; }
    double lastDeliverySeconds() const { return lastDelivery_; }

    size_t bodyCount() const { return bodies_.size(); }
    size_t triggerPairCount() const { return triggers_.size(); }

    // Used by colliders and bodies as they are enabled, changed, disabled and destroyed.
    // `dying`: the component is being destroyed outside the normal disable, so its own object
    // is not told anything and nothing is looked up on it.
    void add(Collider& c);
    void remove(Collider& c, bool dying = false);
    void rebuild(Collider& c);
    void forget(const Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb, bool dying = false);
    void configure(Rigidbody& rb);

  private:
    struct Bullet;
    struct TriggerPair {
        Collider* a;  // the lower id
        Collider* b;
        uint64_t seen;
        bool entered;
    };
    struct ContactPair {
        Collider* a;
        Collider* b;
        uint64_t seen;
        bool fresh;
        float depth;
        Vec3 point;
        Vec3 normalTowardA;
    };
    struct Side {
        Collider* collider = nullptr;  // standalone collider, or null for a body
        Rigidbody* body = nullptr;     // the body it is or belongs to
        int layer = 0;
        bool isStatic = false;
        bool inert = false;  // a body without a solid collider
    };
    friend struct PairFilter;
    friend struct QueryFilter;

    bool allowPair(const btCollisionObject* a, const btCollisionObject* b) const;
    bool queryAccepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers,
                      const Collider* ignore = nullptr) const;
    Side sideOf(const btCollisionObject* o) const;
    void walkRay(const btVector3& from, const btVector3& to, QueryTriggers triggers,
                 btBroadphaseRayCallback& cb) const;
    bool sweepShape(const Collider& c, const btTransform& from, Vec3 direction, float distance,
                    LayerMask mask, QueryTriggers triggers, RaycastHit* hit) const;
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    RaycastHit makeHit(const btCollisionObject* o, int childIndex, Vec3 point, Vec3 normal, float distance,
                       int triangle) const;
    bool pairIgnored(const Collider& a, const Collider& b) const;
    std::vector<RawHit> sweepSphere(Vec3 origin, float radius, Vec3 path, const QueryFilter& filter,
                                    bool nearestOnly);
    RaycastHit toHit(const RawHit& h, float maxDistance) const;
    std::vector<RaycastHit> everyHit(const std::vector<RawHit>& raw,
                                     float maxDistance) const;  // nearest first
    bool nearestHit(const std::vector<RawHit>& raw, float maxDistance, RaycastHit* hit) const;

    Rigidbody* nearestBody(const Collider& c) const;
    void attach(Collider& c);
    void detach(Collider& c, bool rebuildBody);
    void park(Collider& c);
    void rebuildBody(Rigidbody& rb, bool reshapeParts = false);
    void applyConfig(Rigidbody& rb);
    void reattachUnder(GameObject& root);
    void refresh(btCollisionObject* o);
    void tagProxy(btCollisionObject* o);  // the layer bits the broadphase filters on first
    void wakeAround(const btCollisionObject* o);
    void promote(Collider& c);

    void syncIn();
    void preStep(float dt);
    void writeBack();
    void harvest();
    void dispatch();
    void tellTrigger(int phase, GameObject* self, GameObject* selfBody, Collider& other);
    void tellCollision(GameObject* self, GameObject* selfBody, const Collision& c);
    Vec3 velocityAt(const Collider& c, Vec3 point) const;

    std::unique_ptr<Bullet> bt_;
    Vec3 gravity_{0, -9.81f, 0};
    std::unordered_set<Collider*> colliders_;  // every collider in the world
    std::vector<Collider*> standalone_;        // those with their own Bullet object
    std::vector<Rigidbody*> bodies_;
    std::array<uint32_t, 32> layerIgnore_{};
    std::unordered_set<uint64_t> ignoredPairs_;
    std::unordered_map<uint64_t, TriggerPair> triggers_;
    std::unordered_map<uint64_t, ContactPair> contacts_;
    uint64_t step_ = 0;
    double lastStep_ = 0;
    double lastDelivery_ = 0;
    std::vector<Transform*> synced_;  // scratch: transforms whose change was taken in
};

}  // namespace engine
