/*
 * Moves an object each frame to a joint of the model above it, caching the model and joint index
 * between calls to place().
 */
#include "engine/anim/BoneAttachment.h"

#include "engine/anim/AnimSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"

namespace engine {

void BoneAttachment::describe(Describe<BoneAttachment>& d) {
    d.field("bone", &BoneAttachment::bone)
        .field("positionOffset", &BoneAttachment::positionOffset)
        .field("rotationOffset", &BoneAttachment::rotationOffset);
}

void BoneAttachment::onEnable() {
    AnimSystem::add(this);
}
void BoneAttachment::onDisable() {
    AnimSystem::remove(this);
}

void BoneAttachment::place() {
    if (!model_) {
        GameObject* p = gameObject().parent();
        model_ = p ? p->getComponentInParent<SkinnedModel>() : nullptr;
        // A newly found model has to look up its bone again, so the old binding is dropped.
        boundData_ = nullptr;
    }
    SkinnedModel* m = model_.get();
    if (!m || !m->data()) return;
    // The name lookup, and the log line for an unknown bone, run only when the model's data
    // pointer differs from the bound one.
    if (boundData_ != m->data().get()) {
        boundData_ = m->data().get();
        joint_ = m->jointIndex(bone);
        if (joint_ < 0) log("anim: " + gameObject().path() + ": no bone \"" + bone + "\" to attach to");
    }
    if (joint_ < 0) return;
    // The offset is multiplied on the right, so it is applied in the joint's own space.
    Mat4 w = m->jointWorldMatrix(joint_) * Mat4::trs(positionOffset, rotationOffset, Vec3::one());
    // Position from the matrix; rotation from the joint's orientation without its scale.
    Vec3 y = w.transformVector(Vec3::up()).normalized(), z = w.transformVector(Vec3::forward()).normalized();
    transform().setPositionAndRotation(w.translation(), Quat::lookRotation(z, y));
}

}  // namespace engine
