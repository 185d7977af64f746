/*
 * Drives the animation components through one shared list per component type, which the add and
 * remove overloads fill and empty. Each frame lateFrame() passes the scaled frame time to step(),
 * which walks the lists in a fixed order. The lists belong to the process and not to an AnimSystem
 * object, so step() can be static and components can register before a system is installed.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BoneAttachment.h"
#include "engine/anim/PoseListener.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/core/Describe.h"
#include "engine/core/Engine.h"
#include "engine/core/SystemList.h"
#include "engine/core/Time.h"

namespace engine {

void AnimSystem::lateFrame() {
    step(Time::deltaTime());
}

void AnimSystem::step(float dt) {
    // The order matters: both kinds of player write poses first, matrices are then computed from
    // those poses, and attachments and listeners come last so that they see this frame's result
    // and not the previous one.
    SystemList<Animation>::shared().each([dt](Animation* a) { a->advance(dt); });
    SystemList<Animator>::shared().each([dt](Animator* a) { a->advance(dt); });
    SystemList<SkinnedModel>::shared().each([](SkinnedModel* m) { m->updateMatrices(); });
    SystemList<BoneAttachment>::shared().each([](BoneAttachment* b) { b->place(); });
    SystemList<PoseListener>::shared().each([](PoseListener* l) { l->posed(); });
}

void AnimSystem::add(Animation* a) {
    SystemList<Animation>::shared().add(a);
}
void AnimSystem::remove(Animation* a) {
    SystemList<Animation>::shared().remove(a);
}
void AnimSystem::add(Animator* a) {
    SystemList<Animator>::shared().add(a);
}
void AnimSystem::remove(Animator* a) {
    SystemList<Animator>::shared().remove(a);
}
void AnimSystem::add(SkinnedModel* m) {
    SystemList<SkinnedModel>::shared().add(m);
}
void AnimSystem::remove(SkinnedModel* m) {
    SystemList<SkinnedModel>::shared().remove(m);
}
void AnimSystem::add(BoneAttachment* b) {
    SystemList<BoneAttachment>::shared().add(b);
}
void AnimSystem::remove(BoneAttachment* b) {
    SystemList<BoneAttachment>::shared().remove(b);
}
void AnimSystem::add(PoseListener* l) {
    SystemList<PoseListener>::shared().add(l);
}
void AnimSystem::remove(PoseListener* l) {
    SystemList<PoseListener>::shared().remove(l);
}

AnimSystem& installAnim(Engine& engine) {
    // A second system would step the same shared lists again, so every clip would advance twice a
    // frame.
    if (auto* existing = engine.system<AnimSystem>()) return *existing;
    return engine.addSystem<AnimSystem>();
}

void registerAnimTypes() {
    registerType<Animation>("Animation");
    registerType<Animator>("Animator");
    registerType<SkinnedModel>("SkinnedModel");
    registerType<VertexAnimModel>("VertexAnimModel");
    registerType<BoneAttachment>("BoneAttachment");
}

}  // namespace engine
