#pragma once
// Keeps its object on a joint of the SkinnedModel above it (a launcher on a shoulder, a carried
// person in the arms), with an offset in the joint's space; placed every frame after the pose.

#include <string>

#include "engine/anim/SkinnedModel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class BoneAttachment : public Behaviour {
  public:
    std::string bone;
    Vec3 positionOffset{};
    Quat rotationOffset{};

    static void describe(Describe<BoneAttachment>& d);
    void onEnable() override;
    void onDisable() override;

    void place();  // called by the animation system; safe to call any time

  private:
    Ref<SkinnedModel> model_;
    int joint_ = -1;
    const void* boundData_ = nullptr;
};

}  // namespace engine
