/*
 * Turns clip set documents into named animation clips and caches the results for the whole
 * process. find() reads a document and passes it to fromJson(), which starts each entry from an
 * authored clip, an IQM animation or a named frame range, then applies wrap mode and events. If a
 * skeleton was loaded, anchor() next ties the clip to its base pose. Entries with "over" are built
 * last, because anchor() looks up the clips they lean on in the unfinished set. A fault in the
 * document rejects the whole set, while an absent asset file yields a placeholder or leaves out
 * body frames.
 */
#include "engine/anim/ClipSet.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/anim/AssetFiles.h"
#include "engine/anim/IqmLoader.h"
#include "engine/anim/Md2Loader.h"
#include "engine/core/AssetTrim.h"
#include "engine/core/ContentJson.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// Shared by all the functions here and emptied by clearCache(). A null pointer in iqm records a
// file that failed to load, so it is neither parsed nor logged again while the entry is there.
struct Caches {
    std::unordered_map<std::string, std::shared_ptr<const ClipSet>> sets;
    std::set<std::string> failedSets;
    std::unordered_map<std::string, ClipSet::ClipPtr> clipFiles;
    std::unordered_map<std::string, std::shared_ptr<SkinnedMeshData>> iqm;
    std::unordered_map<std::string, std::vector<Md2Loader::NamedRange>> ranges;
};
Caches& caches() {
    static Caches c;
    // A set copies what it takes from the files it is built from; after the scene that built it
    // is up, the files themselves would only hold every clip (and the model) a second time.
    static const AssetTrim::Id trim = AssetTrim::add([] {
        AssetTrim::dropUnshared(c.iqm);
        AssetTrim::dropUnshared(c.clipFiles);
    });
    (void)trim;
    return c;
}

bool readJson(const std::string& path, nlohmann::json& out, std::string& error) {
    auto text = readWholeFile(path, error);
    if (!text) return false;
    ContentJsonFault fault;
    auto doc = parseContentJson(*text, fault);
    if (!doc) {
        error = fault.place + ": " + fault.message;
        return false;
    }
    out = std::move(*doc);
    return true;
}

// Gives a hand-authored clip's offsets their base on the skeleton: the rest pose, or with
// "over" the pose of another clip of the set at "overTime", which also fills every joint the
// authored clip leaves alone (so a kick keeps the arms of the idle pose). Without "overTime" the
// other clip keeps playing under the authored joints; "anchor" then names the clip whose first
// pose the offsets start from (carrying arms over a walk start from the standing arms).
bool anchor(AnimationClip& clip, const Skeleton& skel, const ClipSet& set, const nlohmann::json& e,
            const std::string& at, std::string& error) {
    // The base starts as the rest pose, so a joint for which the anchor clip has no track keeps
    // its rest values.
    std::vector<JointPose> pose;
    for (auto& j : skel.joints) pose.push_back(j.rest);
    std::shared_ptr<const AnimationClip> over, anchorClip;
    bool animatedBase = false;
    auto named = [&](const char* key, std::shared_ptr<const AnimationClip>& out) {
        auto o = e.find(key);
        if (o == e.end()) return true;
        out = o->is_string() ? set.clip(o->get<std::string>()) : nullptr;
        if (!out)
            error = at + "/" + key + ": expected the name of a clip of this set defined without \"over\"";
        return out != nullptr;
    };
    if (!named("over", over) || !named("anchor", anchorClip)) return false;
    if (!anchorClip) anchorClip = over;
    if (over) {
        float t = 0;
        // With "overTime" the base is frozen at that time. Without it the base keeps moving and t
        // stays 0, the time at which the anchor clip is sampled.
        animatedBase = !e.contains("overTime");
        if (auto ot = e.find("overTime"); ot != e.end()) {
            if (!ot->is_number() || ot->get<float>() < 0) {
                error = at + "/overTime: expected seconds";
                return false;
            }
            t = ot->get<float>();
        }
        // Only anchorClip shapes the pose, even for a frozen base. The tracks of over itself are
        // used further down, when the base keeps moving.
        for (auto& tr : anchorClip->tracks) {
            int j = skel.find(tr.target);
            if (j >= 0)
                anchorClip->sample(tr, anchorClip->localTime(t, anchorClip->wrapMode), false,
                                   skel.joints[size_t(j)].rest, pose[size_t(j)]);
        }
    }
    // Accumulated rotations in model space. One pass is enough because parents come before their
    // children: with joint 2 under 1 under 0, model[2] is model[1] * pose[2].rotation, and
    // model[1] is already done.
    std::vector<Quat> model(pose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        int p = skel.joints[i].parent;
        model[i] = p >= 0 ? (model[size_t(p)] * pose[i].rotation).normalized() : pose[i].rotation;
    }
    std::vector<bool> covered(pose.size(), false);
    for (auto& tr : clip.tracks) {
        int j = skel.find(tr.target);
        if (j < 0) continue;
        // Set before the relative test, so a joint with an absolute track does not get a second
        // track from the base either.
        covered[size_t(j)] = true;
        if (!tr.relative) continue;
        // A relative track takes its joint's pose as base and the parent's model rotation as
        // frame. A root has no parent, so its frame is a default Quat.
        tr.base = pose[size_t(j)];
        int p = skel.joints[size_t(j)].parent;
        tr.frame = p >= 0 ? model[size_t(p)] : Quat{};
    }
    if (over && animatedBase) {
        // The base keeps moving (a walk under carrying arms): its tracks, its length.
        for (auto& tr : over->tracks) {
            // This clip is not in the set yet, so over->tracks is a different vector from the one
            // that grows here.
            int j = skel.find(tr.target);
            if (j >= 0 && !covered[size_t(j)]) clip.tracks.push_back(tr);
        }
        // A 0.5 s authored motion over a 1.2 s walk becomes 1.2 s long, so the walk is not cut
        // short.
        clip.length = over->length;
    } else if (over) {
        for (size_t j = 0; j < pose.size(); ++j)
            if (!covered[j]) {
                // A single key at time 0 holds the joint still. Each uncovered joint gets such a
                // track, including those the anchor clip leaves alone, which hold their rest pose.
                AnimationClip::Track tr;
                tr.target = skel.joints[j].name;
                tr.position.push_back({0, pose[j].position});
                tr.rotation.push_back({0, pose[j].rotation});
                tr.scale.push_back({0, pose[j].scale});
                clip.tracks.push_back(std::move(tr));
            }
    }
    return true;
}

}  // namespace

ClipSet::ClipPtr ClipSet::clip(std::string_view clipName) const {
    auto it = clips.find(clipName);
    return it == clips.end() ? nullptr : it->second;
}

// Assigning into the same static object keeps the trim callback's reference good. Sets and clips
// already handed out live on through their shared pointers, and set names that failed before are
// tried again.
void ClipSet::clearCache() {
    caches() = Caches{};
}

// Only successes are cached, so a faulty file is read again on the next request. The returned clip
// is shared, which is why fromJson() copies it before making changes.
ClipSet::ClipPtr ClipSet::loadClipFile(const std::string& relative, std::string& error) {
    auto& c = caches();
    if (auto it = c.clipFiles.find(relative); it != c.clipFiles.end()) return it->second;
    nlohmann::json doc;
    std::string why;
    if (!readJson(Paths::content(relative), doc, why)) {
        error = relative + ": " + why;
        return nullptr;
    }
    auto clip = AnimationClip::fromJson(doc, why);
    if (!clip) {
        error = relative + ": " + why;
        return nullptr;
    }
    // Two stems drop both extensions: anim/clips/mech_kick1.clip.json becomes mech_kick1.
    clip->name = std::filesystem::path(relative).stem().stem().string();
    c.clipFiles[relative] = clip;
    return clip;
}

std::shared_ptr<const ClipSet> ClipSet::find(const std::string& setName) {
    auto& c = caches();
    if (auto it = c.sets.find(setName); it != c.sets.end()) return it->second;
    // A failed name is remembered, so asking for it repeatedly costs a lookup and no further log
    // lines.
    if (c.failedSets.count(setName)) return nullptr;
    std::string file = "anim/" + setName + ".clipset.json";
    nlohmann::json doc;
    std::string error;
    std::shared_ptr<const ClipSet> set;
    if (readJson(Paths::content(file), doc, error)) set = fromJson(setName, doc, error);
    if (!set) {
        log("anim: clip set " + file + ": " + error);
        c.failedSets.insert(setName);
        return nullptr;
    }
    if (!set->missingAssets.empty())
        log("anim: clip set " + setName + ": " + std::to_string(set->missingAssets.size()) +
            " asset file(s) missing (first: " + set->missingAssets.front() +
            "); those clips are still placeholders");
    c.sets[setName] = set;
    return set;
}

std::shared_ptr<const ClipSet> ClipSet::fromJson(const std::string& setName, const nlohmann::json& doc,
                                                 std::string& error) {
    auto& c = caches();
    auto set = std::make_shared<ClipSet>();
    set->name = setName;
    // The order of these tests matters: [] on a const json value needs an object that holds the
    // key.
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
        error = "expected { \"clips\": { name: entry } }";
        return nullptr;
    }
    auto loadIqm = [&](const std::string& rel, const Skeleton* skel) -> std::shared_ptr<SkinnedMeshData> {
        std::string key = rel + (skel ? "|skel" : "");
        if (auto it = c.iqm.find(key); it != c.iqm.end()) return it->second;
        std::string path = AssetFiles::resolve(rel);
        if (!isRegularFile(path)) return nullptr;
        std::string why;
        auto data = IqmLoader::loadFile(path, why, skel);
        if (!data) log("anim: " + why);
        // A failed parse is stored as null too, so its message is logged once. An absent file has
        // returned earlier without an entry and is looked for again next time.
        c.iqm[key] = data;
        return data;
    };
    // A named frame range of a range list; false on a fault, `found` null when the list is absent.
    auto findRange = [&](const nlohmann::json& e, const std::string& at, const Md2Loader::NamedRange*& found,
                         std::string& missing) {
        if (!e["ranges"].is_string() || !e.contains("range") || !e["range"].is_string()) {
            error = at + ": expected \"ranges\": file and \"range\": name";
            return false;
        }
        std::string rel = e["ranges"].get<std::string>();
        auto it = c.ranges.find(rel);
        if (it == c.ranges.end()) {
            std::string path = AssetFiles::resolve(rel);
            if (!isRegularFile(path)) {
                missing = rel;
                return true;
            }
            std::vector<Md2Loader::NamedRange> list;
            std::string why;
            if (!Md2Loader::loadRangesFile(path, list, why)) {
                error = at + "/ranges: " + why;
                return false;
            }
            // The list stays in the cache and found points into it. Adding other files later does
            // not disturb the pointer, since unordered_map does not move its elements.
            it = c.ranges.emplace(rel, std::move(list)).first;
        }
        for (auto& r : it->second)
            if (r.name == e["range"].get<std::string>()) found = &r;
        if (!found) {
            error = at + "/range: no range \"" + e["range"].get<std::string>() + "\" in " + rel;
            return false;
        }
        return true;
    };
    auto rangeClip = [](const Md2Loader::NamedRange& r, AnimationClip& clip) {
        float fps = r.fps > 0 ? r.fps : 10;  // still ranges list 0 frames per second
        clip.frames = AnimationClip::FrameRange{r.first, r.last, fps};
        // Both ends count: frames 40 to 45 are six frames, which last 0.6 s at 10 frames per
        // second.
        return float(r.last - r.first + 1) / fps;
    };
    std::shared_ptr<SkinnedMeshData> skeletonFile;
    if (auto s = doc.find("skeleton"); s != doc.end()) {
        if (!s->is_string()) {
            error = "/skeleton: expected a file name";
            return nullptr;
        }
        // An absent skeleton is not a fault. The set is still built, but its "iqm" entries become
        // placeholders and anchor() is skipped.
        skeletonFile = loadIqm(s->get<std::string>(), nullptr);
        if (!skeletonFile) set->missingAssets.push_back(s->get<std::string>());
    }
    // Entries drawn over another clip's pose come after the ones they draw over.
    std::vector<std::pair<std::string, const nlohmann::json*>> entries, later;
    for (auto& [clipName, e] : doc["clips"].items())
        (e.is_object() && e.contains("over") ? later : entries).emplace_back(clipName, &e);
    entries.insert(entries.end(), later.begin(), later.end());
    for (auto& [clipName, entry] : entries) {
        const nlohmann::json& e = *entry;
        std::string at = "/clips/" + clipName;
        if (!e.is_object()) {
            error = at + ": expected an object";
            return nullptr;
        }
        // If this is still null after the branches below, the source was unavailable and missing
        // names its file.
        std::shared_ptr<AnimationClip> clip;
        std::string missing;
        if (auto f = e.find("clip"); f != e.end()) {
            if (!f->is_string()) {
                error = at + "/clip: expected a file name";
                return nullptr;
            }
            std::string why;
            auto authored = loadClipFile(f->get<std::string>(), why);
            if (!authored) {
                error = at + "/clip: " + why;
                return nullptr;
            }
            // The cached clip may serve several entries and sets, so the name, events and bases of
            // this entry go into a copy.
            clip = std::make_shared<AnimationClip>(*authored);
            if (e.contains("ranges")) {
                // Authored part motion over the body's own frames (people's gestures).
                const Md2Loader::NamedRange* found = nullptr;
                if (!findRange(e, at, found, missing)) return nullptr;
                // The authored motion sets the length; the frames loop or hold under it.
                if (found) {
                    float framesLength = rangeClip(*found, *clip);
                    if (clip->length <= 0) clip->length = framesLength;
                } else
                    set->missingAssets.push_back(missing);
            }
        } else if (auto iq = e.find("iqm"); iq != e.end()) {
            if (!iq->is_string()) {
                error = at + "/iqm: expected a file name";
                return nullptr;
            }
            // When the document names a skeleton that could not be loaded, the file is not tried,
            // since its tracks might then carry pose numbers instead of joint names.
            auto data =
                skeletonFile || !doc.contains("skeleton")
                    ? loadIqm(iq->get<std::string>(), skeletonFile ? &skeletonFile->skeleton : nullptr)
                    : nullptr;
            if (data && !data->animations.empty()) {
                std::shared_ptr<AnimationClip> pick = data->animations.front();
                // Without "anim" the file's first animation is taken. A value that is not a string
                // matches nothing and fails like an unknown name.
                if (auto a = e.find("anim"); a != e.end()) {
                    pick = nullptr;
                    for (auto& an : data->animations)
                        if (a->is_string() && an->name == a->get<std::string>()) pick = an;
                    if (!pick) {
                        error = at + "/anim: no such animation in " + iq->get<std::string>();
                        return nullptr;
                    }
                }
                clip = std::make_shared<AnimationClip>(*pick);
            } else {
                missing = iq->get<std::string>();
            }
        } else if (e.contains("ranges")) {
            const Md2Loader::NamedRange* found = nullptr;
            if (!findRange(e, at, found, missing)) return nullptr;
            if (found) {
                clip = std::make_shared<AnimationClip>();
                clip->length = rangeClip(*found, *clip);
            }
        } else {
            error = at + ": expected one of \"clip\", \"iqm\" or \"ranges\"";
            return nullptr;
        }
        if (!clip) {
            // The placeholder starts without tracks. An absent, negative or non-numeric "length"
            // gives 1 s, while 0 is accepted.
            set->missingAssets.push_back(missing);
            clip = std::make_shared<AnimationClip>();
            clip->length = 1;
            if (auto l = e.find("length"); l != e.end() && l->is_number() && l->get<float>() >= 0)
                clip->length = l->get<float>();
        }
        clip->name = clipName;
        // Without "wrap" the clip keeps the mode of its source, such as the loop flag of an IQM
        // animation.
        if (auto w = e.find("wrap"); w != e.end()) {
            auto m = w->is_string() ? AnimationClip::parseWrapMode(w->get<std::string>()) : std::nullopt;
            if (!m) {
                error = at + "/wrap: expected once, loop, pingpong or clamp";
                return nullptr;
            }
            clip->wrapMode = *m;
        }
        if (auto ev = e.find("events"); ev != e.end()) {
            std::string why;
            if (!AnimationClip::parseEvents(*ev, clip->events, why)) {
                error = at + why;
                return nullptr;
            }
            clip->sortEvents();
        }
        // This runs after the clip is otherwise complete and before it joins the set. Placeholders
        // pass through it too, so one with "over" still takes its pose from that clip.
        if (skeletonFile && !anchor(*clip, skeletonFile->skeleton, *set, e, at, error)) return nullptr;
        // A misspelt key such as "warp" fails the set instead of being silently ignored.
        for (auto& key : e.items())
            if (key.key() != "clip" && key.key() != "iqm" && key.key() != "anim" && key.key() != "ranges" &&
                key.key() != "range" && key.key() != "wrap" && key.key() != "events" &&
                key.key() != "length" && key.key() != "over" && key.key() != "overTime" &&
                key.key() != "anchor") {
                error = at + "/" + key.key() + ": unknown key";
                return nullptr;
            }
        // From here on, entries still to come can name this clip in "over" or "anchor".
        set->clips[clipName] = clip;
    }
    return set;
}

}  // namespace engine
