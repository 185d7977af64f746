#pragma once
// The clips a character can play, by the names the game uses ("Walk", "GotShot", "attack 1"),
// each mapped to an animation of an asset file or to a clip authored in content. Read from
// content/anim/NAME.clipset.json:
//
//   { "skeleton": "assets/models/mech/mech.iqm",          // names the joints of animation files
//     "clips": {
//       "idle":  { "iqm": "assets/models/mech/anims/idle.iqm", "wrap": "loop" },
//       "Walk":  { "ranges": "assets/models/people/male1.anm", "range": "walk0", "wrap": "loop" },
//       "Kick1": { "clip": "anim/clips/mech_kick1.clip.json", "over": "idle", "overTime": 0,
//                  "events": [ { "time": 0.2, "function": "PlayAttackSound" } ] } } }
//
// An authored clip's tracks are offsets ("relative": true) from a base: the skeleton's rest
// pose, or with "over" another clip of the set, held at "overTime" or, without it, playing on
// under the authored joints (carrying arms over a walk; "anchor" names the clip whose pose the
// offsets start from, by default the "over" clip). A "clip" with "ranges" and "range" adds
// authored part motion to a vertex-animated body's frames.
//
// Asset files are fetched at build time and may be absent (no network): such a clip becomes a
// still placeholder of its stated "length" (default 1 s) that keeps its events, so the game's
// timing and hooks work, and the set logs once. Authored clips are content and must exist.

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class ClipSet {
  public:
    using ClipPtr = std::shared_ptr<const AnimationClip>;

    std::string name;
    std::map<std::string, ClipPtr, std::less<>> clips;
    std::vector<std::string> missingAssets;  // asset files that were not there

    ClipPtr clip(std::string_view clipName) const;

    // The named set from content, cached; null (and one log line) when missing or faulty.
    static std::shared_ptr<const ClipSet> find(const std::string& setName);
    // On a fault returns null; `error` names the place in the document.
    static std::shared_ptr<const ClipSet> fromJson(const std::string& setName, const nlohmann::json& doc,
                                                   std::string& error);
    // An authored clip file relative to the content folder, cached.
    static ClipPtr loadClipFile(const std::string& relative, std::string& error);
    static void clearCache();  // after content changed on disk (tests)
};

}  // namespace engine
