#pragma once
// Blends weighted clip samples into the pose of one character and writes it out: skeleton
// joints of its SkinnedModel, transforms of child objects named like a clip's tracks (parts;
// "." is the object itself, such as a spinning wheel), and the frame weights of its VertexAnimModel. Layers
// are added from the highest down; a higher layer takes its weight first and lower layers share what is left,
// bone by bone. Whatever weight no clip claims goes to the rest pose.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class SkinnedModel;
class VertexAnimModel;

class PoseMixer {
  public:
    void bind(GameObject& root);
    void begin();
    void add(const std::shared_ptr<const AnimationClip>& clip, float localTime, bool looping, float weight,
             int layer);
    void apply();

  private:
    struct Slot {
        int joint = -1;
        Ref<Transform> transform;
        JointPose rest;
    };
    struct Acc {
        Vec3 position, scale;
        Quat rotation{0, 0, 0, 0};
        float weight = 0;
        uint8_t channels = 0;  // 1 position, 2 rotation, 4 scale: what some track keyed
    };
    const std::vector<int>& slotsFor(const std::shared_ptr<const AnimationClip>& clip);
    int resolve(const std::string& target);
    void flushLayer();

    GameObject* root_ = nullptr;
    Ref<SkinnedModel> skinned_;
    Ref<VertexAnimModel> vertexModel_;
    std::vector<Slot> slots_;
    std::unordered_map<std::string, int> slotByName_;
    std::unordered_map<const AnimationClip*,
                       std::pair<std::shared_ptr<const AnimationClip>, std::vector<int>>>
        bound_;
    std::vector<Acc> layer_, final_;
    std::vector<float> remaining_;
    std::vector<int> touchedLayer_, touchedFinal_;
    std::vector<std::pair<int, float>> framesLayer_, framesFinal_;
    float framesRemaining_ = 1;
    int currentLayer_ = 0;
    bool any_ = false;
};

}  // namespace engine
