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
#include "engine/core/Time.h"

namespace engine {
namespace {

// Entries removed while the list is walked (a clip event that disables or destroys an object)
// become holes and are swept afterwards; entries added during a walk wait for the next frame.
template <class T>
class Registry {
  public:
    void add(T* p) {
        if (std::find(items_.begin(), items_.end(), p) == items_.end()) items_.push_back(p);
    }
    void remove(T* p) {
        auto it = std::find(items_.begin(), items_.end(), p);
        if (it == items_.end()) return;
        if (walking_)
            *it = nullptr;
        else
            items_.erase(it);
    }
    template <class F>
    void each(F&& f) {
        ++walking_;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* p = items_[i]) f(p);
        if (--walking_ == 0) std::erase(items_, nullptr);
    }

  private:
    std::vector<T*> items_;
    int walking_ = 0;
};

Registry<Animation>& animations() {
    static Registry<Animation> r;
    return r;
}
Registry<Animator>& animators() {
    static Registry<Animator> r;
    return r;
}
Registry<SkinnedModel>& models() {
    static Registry<SkinnedModel> r;
    return r;
}
Registry<BoneAttachment>& attachments() {
    static Registry<BoneAttachment> r;
    return r;
}
Registry<PoseListener>& listeners() {
    static Registry<PoseListener> r;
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
