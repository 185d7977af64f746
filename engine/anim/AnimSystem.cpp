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
namespace {

SystemList<Animation>& animations() {
    static SystemList<Animation> r;
    return r;
}
SystemList<Animator>& animators() {
    static SystemList<Animator> r;
    return r;
}
SystemList<SkinnedModel>& models() {
    static SystemList<SkinnedModel> r;
    return r;
}
SystemList<BoneAttachment>& attachments() {
    static SystemList<BoneAttachment> r;
    return r;
}
SystemList<PoseListener>& listeners() {
    static SystemList<PoseListener> r;
    return r;
}

}  // namespace

void AnimSystem::lateFrame() {
    step(Time::deltaTime());
}

void AnimSystem::step(float dt) {
    animations().each([dt](Animation* a) { a->advance(dt); });
    animators().each([dt](Animator* a) { a->advance(dt); });
    models().each([](SkinnedModel* m) { m->updateMatrices(); });
    attachments().each([](BoneAttachment* b) { b->place(); });
    listeners().each([](PoseListener* l) { l->posed(); });
}

void AnimSystem::add(Animation* a) {
    animations().add(a);
}
void AnimSystem::remove(Animation* a) {
    animations().remove(a);
}
void AnimSystem::add(Animator* a) {
    animators().add(a);
}
void AnimSystem::remove(Animator* a) {
    animators().remove(a);
}
void AnimSystem::add(SkinnedModel* m) {
    models().add(m);
}
void AnimSystem::remove(SkinnedModel* m) {
    models().remove(m);
}
void AnimSystem::add(BoneAttachment* b) {
    attachments().add(b);
}
void AnimSystem::remove(BoneAttachment* b) {
    attachments().remove(b);
}
void AnimSystem::add(PoseListener* l) {
    listeners().add(l);
}
void AnimSystem::remove(PoseListener* l) {
    listeners().remove(l);
}

AnimSystem& installAnim(Engine& engine) {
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
