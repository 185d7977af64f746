/*
 * Accumulates weighted samples per slot, a slot being one joint or one part, and writes the result
 * out once per frame. After a bind, each frame runs begin, then add for each playing clip, then
 * apply. Samples gather in the layer sums until the layer number changes; flushLayer then moves
 * them into the final sums, limited by the share each slot has left. Names are resolved when a
 * clip is first added and cached until the next bind.
 */
#include "engine/anim/PoseMixer.h"

#include <algorithm>
#include <deque>

#include "engine/anim/SkinnedModel.h"
#include "engine/anim/VertexAnimModel.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Without a slash the search is breadth-first, so the match nearest the root wins; the root's own
// name is not compared.
Transform* findPart(GameObject& root, const std::string& name) {
    if (name == ".") return &root.transform();  // the animated object itself (a wheel's spin)
    if (name.find('/') != std::string::npos) return root.transform().find(name);
    std::deque<GameObject*> open{&root};
    while (!open.empty()) {
        GameObject* g = open.front();
        open.pop_front();
        for (auto& c : g->children()) {
            if (c->name() == name) return &c->transform();
            open.push_back(c.get());
        }
    }
    return nullptr;
}

// Keeps one entry per frame number and drops weights of zero or less, so whatever is in the list
// has a positive weight.
void addFrame(std::vector<std::pair<int, float>>& list, int frame, float w) {
    if (w <= 0) return;
    for (auto& [f, fw] : list)
        if (f == frame) {
            fw += w;
            return;
        }
    list.emplace_back(frame, w);
}

}  // namespace

void PoseMixer::bind(GameObject& root) {
    root_ = &root;
    skinned_ = root.getComponent<SkinnedModel>();
    vertexModel_ = root.getComponent<VertexAnimModel>();
    slots_.clear();
    slotByName_.clear();
    bound_.clear();
}

// A joint wins over a part of the same name. The result is cached even when it is -1, so a child
// added later under that name is not found until the next bind.
int PoseMixer::resolve(const std::string& target) {
    if (auto it = slotByName_.find(target); it != slotByName_.end()) return it->second;
    int index = -1;
    Slot s;
    SkinnedModel* model = skinned_.get();
    if (model && model->data()) {
        s.joint = model->data()->skeleton.find(target);
        if (s.joint >= 0) s.rest = model->data()->skeleton.joints[size_t(s.joint)].rest;
    }
    if (s.joint < 0 && root_) {
        if (Transform* t = findPart(*root_, target)) {
            s.transform = t;
            // The part's transform at this moment becomes its rest pose, so it matters what moved
            // the part before its first clip was added.
            s.rest = {t->localPosition(), t->localRotation(), t->localScale()};
        }
    }
    if (s.joint >= 0 || s.transform) {
        index = static_cast<int>(slots_.size());
        slots_.push_back(s);
    }
    slotByName_[target] = index;  // unknown names stay unknown: looked up once
    return index;
}

// The result runs parallel to clip->tracks. The cache holds the clip's shared_ptr as well as its
// address, so the address cannot be reused by another clip while the entry exists.
const std::vector<int>& PoseMixer::slotsFor(const std::shared_ptr<const AnimationClip>& clip) {
    auto it = bound_.find(clip.get());
    if (it != bound_.end()) return it->second.second;
    std::vector<int> map;
    map.reserve(clip->tracks.size());
    for (auto& tr : clip->tracks) map.push_back(resolve(tr.target));
    return bound_.emplace(clip.get(), std::make_pair(clip, std::move(map))).first->second.second;
}

void PoseMixer::begin() {
    // Layer accumulators are left clear by flushLayer; only the touched final ones need it.
    for (int s : touchedFinal_) final_[size_t(s)] = Acc{};
    // The clearing above uses last frame's indices, so it must precede this resize, which can
    // shrink the arrays after a bind.
    final_.resize(slots_.size());
    layer_.resize(slots_.size());
    remaining_.assign(slots_.size(), 1.0f);
    touchedLayer_.clear();
    touchedFinal_.clear();
    framesLayer_.clear();
    framesFinal_.clear();
    framesRemaining_ = 1;
    any_ = false;
}

// Calls for one layer must be adjacent. Priority follows call order, not the layer number, so the
// highest layer has to be added first.
void PoseMixer::add(const std::shared_ptr<const AnimationClip>& clip, float t, bool looping, float weight,
                    int layer) {
    if (!clip || weight <= 0) return;
    if (any_ && layer != currentLayer_) flushLayer();
    currentLayer_ = layer;
    any_ = true;
    const auto& map = slotsFor(clip);
    if (slots_.size() > layer_.size()) {  // new parts bound during this frame
        layer_.resize(slots_.size());
        final_.resize(slots_.size());
        remaining_.resize(slots_.size(), 1.0f);
    }
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        int s = map[i];
        if (s < 0) continue;
        const auto& tr = clip->tracks[i];
        JointPose p;
        clip->sample(tr, t, looping, slots_[size_t(s)].rest, p);
        Acc& a = layer_[size_t(s)];
        if (a.weight == 0 && a.channels == 0) touchedLayer_.push_back(s);
        Quat q = p.rotation;
        // q and -q are the same rotation but would cancel in a sum. Turning each sample to the
        // rest rotation's side gives all layers, and the rest share added in apply, a common
        // reference.
        if (dot(q, slots_[size_t(s)].rest.rotation) < 0) q = {-q.x, -q.y, -q.z, -q.w};
        a.position += p.position * weight;
        a.scale += p.scale * weight;
        a.rotation = {a.rotation.x + q.x * weight, a.rotation.y + q.y * weight, a.rotation.z + q.z * weight,
                      a.rotation.w + q.w * weight};
        a.weight += weight;
        a.channels |= uint8_t((tr.position.empty() ? 0 : 1) | (tr.rotation.empty() ? 0 : 2) |
                              (tr.scale.empty() ? 0 : 4));
    }
    if (clip->frames) {
        int fa, fb;
        float u;
        clip->sampleFrames(t, looping, fa, fb, u);
        // With weight 0.8 and u 0.25, frame fa gets 0.6 and fb gets 0.2.
        addFrame(framesLayer_, fa, weight * (1 - u));
        addFrame(framesLayer_, fb, weight * u);
    }
}

void PoseMixer::flushLayer() {
    for (int s : touchedLayer_) {
        Acc& l = layer_[size_t(s)];
        float take = std::min(l.weight, remaining_[size_t(s)]);
        if (take > 0) {
            float f = take / l.weight;
            Acc& d = final_[size_t(s)];
            if (d.weight == 0 && d.channels == 0) touchedFinal_.push_back(s);
            d.position += l.position * f;
            d.scale += l.scale * f;
            d.rotation = {d.rotation.x + l.rotation.x * f, d.rotation.y + l.rotation.y * f,
                          d.rotation.z + l.rotation.z * f, d.rotation.w + l.rotation.w * f};
            d.weight += take;
            d.channels |= l.channels;
            remaining_[size_t(s)] -= take;
        }
        // Cleared even when nothing was taken, since begin relies on it.
        l = Acc{};
    }
    touchedLayer_.clear();
    float total = 0;
    for (auto& [f, w] : framesLayer_) total += w;
    if (total > 0) {
        // The same sharing rule, but with a single share for the whole mesh instead of one per
        // slot.
        float take = std::min(total, framesRemaining_);
        for (auto& [f, w] : framesLayer_) addFrame(framesFinal_, f, w * take / total);
        framesRemaining_ -= take;
    }
    framesLayer_.clear();
}

void PoseMixer::apply() {
    if (!any_) return;  // nothing plays: the last pose stays
    flushLayer();
    SkinnedModel* model = skinned_.get();
    for (int s : touchedFinal_) {
        const Slot& slot = slots_[size_t(s)];
        Acc a = final_[size_t(s)];
        float rest = remaining_[size_t(s)];
        if (rest > 0) {
            Quat q = slot.rest.rotation;
            a.position += slot.rest.position * rest;
            a.scale += slot.rest.scale * rest;
            a.rotation = {a.rotation.x + q.x * rest, a.rotation.y + q.y * rest, a.rotation.z + q.z * rest,
                          a.rotation.w + q.w * rest};
            a.weight += rest;
        }
        // The rotation sum needs no division by the weight, as normalizing removes any common
        // factor.
        JointPose p{a.position / a.weight, a.rotation.normalized(), a.scale / a.weight};
        if (slot.joint >= 0) {
            if (model) model->setLocalPose(slot.joint, p);
        } else if (Transform* t = slot.transform.get()) {
            // Parts receive only keyed channels, so a clip that just turns a part leaves its
            // position and scale to other code.
            if (a.channels & 1) t->setLocalPosition(p.position);
            if (a.channels & 2) t->setLocalRotation(p.rotation);
            if (a.channels & 4) t->setLocalScale(p.scale);
        }
    }
    // Frames have no rest pose to fill a shortfall, so the weights are stretched to sum to 1: 0.3
    // and 0.1 become 0.75 and 0.25.
    if (VertexAnimModel* vm = vertexModel_.get(); vm && !framesFinal_.empty()) {
        float total = 0;
        for (auto& [f, w] : framesFinal_) total += w;
        for (auto& [f, w] : framesFinal_) w /= total;
        vm->setFrameWeights(framesFinal_);
    }
}

}  // namespace engine
