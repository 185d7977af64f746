#pragma once
// Bullet's tree broadphase, with a second tree of the solid objects alone (no triggers). Queries
// that ignore triggers walk that one: in a crowd every character carries a wide zone, and those
// zones would otherwise fill each sweep's and each ground ray's walk. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <unordered_map>

namespace engine {

class QueryBroadphase : public btDbvtBroadphase {
  public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // The same walks as rayTest and aabbTest, over the solid objects only.
    void rayTestSolid(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback);
    void aabbTestSolid(const btVector3& aabbMin, const btVector3& aabbMax,
                       btBroadphaseAabbCallback& callback);

  private:
    btDbvt solid_;
    std::unordered_map<const btBroadphaseProxy*, btDbvtNode*> leaves_;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace engine
