/*
 * Turns the local joint poses of a skeleton into the model-space and skin matrices used to draw
 * it. Mesh data comes from a cache shared by file name, and setting it puts the joints at rest.
 * Pose writes only mark the matrices stale; updateMatrices then composes them, bends the two-joint
 * reaches towards their goals and multiplies by the inverse bind. The matrices include the
 * reaches, while the stored local pose stays as it was set.
 */
#include "engine/anim/SkinnedModel.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AssetFiles.h"
#include "engine/anim/IqmLoader.h"
#include "engine/core/AssetTrim.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

void SkinnedModel::describe(Describe<SkinnedModel>& d) {
    d.field("model", &SkinnedModel::model).field("ik", &SkinnedModel::ik);
}

std::shared_ptr<const SkinnedMeshData> SkinnedModel::loadShared(const std::string& file) {
    static std::unordered_map<std::string, std::shared_ptr<const SkinnedMeshData>> cache;
    // What no model component holds any more goes at a scene change.
    static const AssetTrim::Id trim = AssetTrim::add([] { AssetTrim::dropUnshared(cache); });
    (void)trim;
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    std::string error;
    std::shared_ptr<const SkinnedMeshData> data = IqmLoader::loadFile(AssetFiles::resolve(file), error);
    if (!data) log("anim: model " + error + "; the object shows nothing");
    // A failed load is stored as null too, so the next model with this name neither reads the file
    // again nor repeats the log line while the entry lasts.
    cache[file] = data;
    return data;
}

void SkinnedModel::preload() {
    if (!model.empty()) loadShared(model);  // into the cache; the pose is set up in awake
}

void SkinnedModel::awake() {
    if (!data_ && !model.empty()) setData(loadShared(model));
}

void SkinnedModel::onEnable() {
    AnimSystem::add(this);
}
void SkinnedModel::onDisable() {
    AnimSystem::remove(this);
}

void SkinnedModel::setData(std::shared_ptr<const SkinnedMeshData> data) {
    data_ = std::move(data);
    // The joint indices in reaches_ belong to the old skeleton, so they are looked up again. That
    // happens inside resetToRest, so ik has to be filled in before this call.
    reachesResolved_ = false;
    resetToRest();
}

void SkinnedModel::resolveReaches() {
    reachesResolved_ = true;
    reaches_.clear();
    if (!data_) return;
    for (auto& entry : ik) {
        std::stringstream ss(entry);
        std::string part;
        int j[4], n = 0;
        while (n < 4 && std::getline(ss, part, ',')) j[n++] = data_->skeleton.find(part);
        const auto& joints = data_->skeleton.joints;
        // Upper, lower and end must be direct parent and child, since solve turns just two joints;
        // the goal only has to exist. Fewer than four names, or an unknown one, rejects the entry.
        bool chain = n == 4 && j[0] >= 0 && j[1] >= 0 && j[2] >= 0 && j[3] >= 0 &&
                     joints[size_t(j[1])].parent == j[0] && joints[size_t(j[2])].parent == j[1];
        if (!chain) {
            log("anim: " + gameObject().path() + ": ik \"" + entry +
                "\" is not upper,lower,end,goal of this skeleton");
            continue;
        }
        reaches_.push_back({j[0], j[1], j[2], j[3]});
    }
}

namespace {

Quat globalRotation(const Skeleton& s, const std::vector<JointPose>& local, int j) {
    Quat q{};
    // Climbs to the root, putting each parent's turn on the left: for joints 0, 1, 2 in a line the
    // result is r0 * r1 * r2.
    for (; j >= 0; j = s.joints[size_t(j)].parent) q = local[size_t(j)].rotation * q;
    return q;
}

float angleBetween(Vec3 a, Vec3 b) {
    // Rounding can carry the dot product just past 1, where acos gives NaN.
    return std::acos(std::clamp(dot(a.normalized(), b.normalized()), -1.0f, 1.0f));
}

}  // namespace

// The analytic two-joint solution: open or close the middle joint to the goal's distance, then
// swing the chain onto the goal, keeping the bend in the plane it already had.
void SkinnedModel::solve(const Reach& r) {
    const Skeleton& s = data_->skeleton;
    Vec3 a = model_[size_t(r.upper)].translation(), b = model_[size_t(r.lower)].translation(),
         c = model_[size_t(r.end)].translation(), t = model_[size_t(r.goal)].translation();
    float lab = (b - a).length(), lcb = (c - b).length();
    if (lab < 1e-5f || lcb < 1e-5f) return;
    // A goal beyond reach is brought just inside the full length, so the limb ends almost
    // straight; the lower bound keeps the division below from zero.
    float lat = std::clamp((t - a).length(), 1e-4f, lab + lcb - 1e-4f);
    float acab0 = angleBetween(c - a, b - a), babc0 = angleBetween(a - b, c - b),
          acat0 = angleBetween(c - a, t - a);
    // Law of cosines for the wanted angles at the upper and lower joints. With both bones 1 long
    // and the goal 1.414 away, they come to 45 and 90 degrees.
    float acab1 = std::acos(std::clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.0f, 1.0f));
    float babc1 = std::acos(std::clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.0f, 1.0f));
    Vec3 axis0 = cross(c - a, b - a);
    // A straight limb has no bend plane, so one is made from the up vector, or from right when the
    // limb itself is vertical.
    if (axis0.length() < 1e-6f) axis0 = cross(c - a, Vec3::up());
    if (axis0.length() < 1e-6f) axis0 = Vec3::right();
    axis0 = axis0.normalized();
    Vec3 axis1 = cross(c - a, t - a);
    // Read before either local rotation is written; the inverses bring the model-space axes into
    // each joint's own frame.
    Quat ag = globalRotation(s, local_, r.upper), bg = globalRotation(s, local_, r.lower);
    auto& alr = local_[size_t(r.upper)].rotation;
    auto& blr = local_[size_t(r.lower)].rotation;
    // Both turns are about axes of the character; as local turns the swing goes first.
    Quat open = Quat::angleAxis((acab1 - acab0) * kRad2Deg, ag.inverse() * axis0);
    Quat swing = axis1.length() > 1e-6f ? Quat::angleAxis(acat0 * kRad2Deg, ag.inverse() * axis1.normalized())
                                        : Quat{};
    alr = (alr * swing * open).normalized();
    blr = (blr * Quat::angleAxis((babc1 - babc0) * kRad2Deg, bg.inverse() * axis0)).normalized();
}

void SkinnedModel::resetToRest() {
    local_.clear();
    if (data_)
        for (auto& j : data_->skeleton.joints) local_.push_back(j.rest);
    dirty_ = true;
    updateMatrices();
}

void SkinnedModel::setLocalPose(int joint, const JointPose& pose) {
    if (joint < 0 || size_t(joint) >= local_.size()) return;
    local_[size_t(joint)] = pose;
    dirty_ = true;
}

void SkinnedModel::updateMatrices() {
    if (!dirty_ || !data_) return;
    data_->skeleton.modelMatrices(local_, model_);
    if (!reachesResolved_) resolveReaches();
    if (!reaches_.empty()) {
        // Reaching rewrites the chains' local rotations: keep the animated pose for next time.
        std::vector<JointPose> animated = local_;
        for (auto& r : reaches_) {
            solve(r);
            data_->skeleton.modelMatrices(local_, model_);
        }
        local_ = std::move(animated);
    }
    skin_.resize(model_.size());
    for (size_t i = 0; i < model_.size(); ++i) skin_[i] = model_[i] * data_->skeleton.inverseBind[i];
    dirty_ = false;
}

int SkinnedModel::jointIndex(const std::string& name) const {
    return data_ ? data_->skeleton.find(name) : -1;
}

Mat4 SkinnedModel::jointWorldMatrix(int joint) {
    updateMatrices();
    if (joint < 0 || size_t(joint) >= model_.size()) return transform().localToWorld();
    return transform().localToWorld() * model_[size_t(joint)];
}

}  // namespace engine
