/*
 * Maintains a second bounding-volume tree beside Bullet's own, holding the objects that had
 * contact response when their proxy was created. Creating, moving and destroying a proxy updates
 * both trees, and leaves_ finds a proxy's leaf in the second. The two solid walks pass the proxies
 * they reach to the caller's callback through small adapters. They share one stack_, so a callback
 * must not start another solid walk on the same broadphase.
 */
#include "engine/physics/QueryBroadphase.h"

namespace engine {
namespace {

// Bounds kept a little larger than the object, so that small moves leave the tree alone.
constexpr btScalar kSolidMargin = 0.05f;

bool isSolid(const void* userPtr) {
    auto* o = static_cast<const btCollisionObject*>(userPtr);
    // Checked only at creation, so an object whose response flag changes needs a new proxy to
    // switch trees. A null user pointer counts as not solid.
    return o && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

struct RayLeaves : btDbvt::ICollide {
    explicit RayLeaves(btBroadphaseRayCallback& cb) : callback(cb) {}
    btBroadphaseRayCallback& callback;
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};

struct AabbLeaves : btDbvt::ICollide {
    explicit AabbLeaves(btBroadphaseAabbCallback& cb) : callback(cb) {}
    btBroadphaseAabbCallback& callback;
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
};

}  // namespace

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
    if (isSolid(userPtr)) {
        btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
        volume.Expand(btVector3(kSolidMargin, kSolidMargin, kSolidMargin));
        leaves_[proxy] = solid_.insert(volume, proxy);
    }
    return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Triggers have no entry here. The leaf goes first, while the proxy it points to still exists.
    if (auto it = leaves_.find(proxy); it != leaves_.end()) {
        solid_.remove(it->second);
        leaves_.erase(it);
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (auto it = leaves_.find(proxy); it != leaves_.end()) {
        btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
        // A leaf spanning -0.05 to 1.05 still contains an object moved to 0.03 to 1.03, so nothing
        // changes. At 0.1 to 1.1 it no longer does, and the leaf becomes 0.05 to 1.15.
        solid_.update(it->second, volume, kSolidMargin);  // grows `volume` by the margin when it moves
    }
}

void QueryBroadphase::rayTestSolid(const btVector3& from, const btVector3& to,
                                   btBroadphaseRayCallback& callback) {
    RayLeaves leaves(callback);
    btVector3 none(0, 0, 0);
    // The caller must have filled in the callback's inverse direction, signs and length. The two
    // zero vectors give the ray no thickness.
    solid_.rayTestInternal(solid_.m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                           callback.m_lambda_max, none, none, stack_, leaves);
}

void QueryBroadphase::aabbTestSolid(const btVector3& aabbMin, const btVector3& aabbMax,
                                    btBroadphaseAabbCallback& callback) {
    AabbLeaves leaves(callback);
    solid_.collideTVNoStackAlloc(solid_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), stack_, leaves);
}

}  // namespace engine
