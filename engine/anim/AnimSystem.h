#pragma once
// Runs animation once per frame after lateUpdate: every enabled Animation and Animator advances
// by the scaled frame time, writes its pose and delivers its clip events; then skinned models
// update their matrices, bone attachments follow and pose listeners are told. Components register themselves
// while enabled, so the order of installing the system and building objects does not matter.

#include <vector>

#include "engine/core/System.h"

namespace engine {

class Engine;
class Behaviour;
class Animation;
class Animator;
class SkinnedModel;
class BoneAttachment;
class PoseListener;

class AnimSystem : public System {
  public:
    void lateFrame() override;
    FrameOrder order() const override { return FrameOrder::Animation; }

    // One step of all animation by `dt` seconds (the frame does this with Time::deltaTime()).
    static void step(float dt);

    static void add(Animation* a);
    static void remove(Animation* a);
    static void add(Animator* a);
    static void remove(Animator* a);
    static void add(SkinnedModel* m);
    static void remove(SkinnedModel* m);
    static void add(BoneAttachment* b);
    static void remove(BoneAttachment* b);
    static void add(PoseListener* l);
    static void remove(PoseListener* l);
};

// Adds the animation system to the engine (once).
AnimSystem& installAnim(Engine& engine);

// Registers Animation, Animator, SkinnedModel, VertexAnimModel and BoneAttachment for content.
void registerAnimTypes();

}  // namespace engine
