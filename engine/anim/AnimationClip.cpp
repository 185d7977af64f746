/*
 * Turns JSON clip documents into keyed tracks, frame ranges and timed events, and works out what a
 * clip shows or fires at a given time. fromJson checks the document, fills the tracks, derives the
 * length from keys and frames, and sorts the events. For playback, localTime wraps the running
 * play time and the result goes to sample or sampleFrames, while eventsBetween takes the unwrapped
 * times because it has to count passes. Both key samplers share segmentAt, which needs keys sorted
 * by time, and its shortcut needs detectKeyStep to have run after the keys were filled.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Time within one pass of a clip, for every wrap mode.
double wrapped(double t, double length, AnimationClip::WrapMode mode) {
    using W = AnimationClip::WrapMode;
    // An empty clip has only time 0; this also keeps a zero divisor away from fmod and a reversed
    // range away from clamp.
    if (length <= 0) return 0;
    switch (mode) {
        case W::Loop: {
            double r = std::fmod(t, length);
            // fmod keeps the sign of t, so negative time is shifted up by a pass: with length 1, t
            // = -0.25 gives 0.75.
            return r < 0 ? r + length : r;
        }
        // A full cycle is there and back, 2 * length. With length 2, t = 3 lies in the returning
        // half and maps to 4 - 3 = 1.
        case W::PingPong: {
            double r = std::fmod(t, 2 * length);
            if (r < 0) r += 2 * length;
            return r <= length ? r : 2 * length - r;
        }
        case W::Once:
        case W::ClampForever:
            break;
    }
    return std::clamp(t, 0.0, length);
}

// Needs at least one key. A positive step must come from detectKeyStep, since the division assumes
// that key n sits at n * step.
template <class K>
size_t segment(const std::vector<K>& keys, float t, float step) {
    // Index of the last key at or before t (keys are sorted by time).
    if (step > 0) return std::min(keys.size() - 1, static_cast<size_t>(t / step));
    // upper_bound finds the first key later than t, so the one before it is the answer. Among keys
    // with equal times this picks the last, which lets two keys at one time make a jump.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

float smoothstep(float u) {
    return u * u * (3 - 2 * u);
}

// Cubic through p0 at u = 0 and p1 at u = 1. The tangents m0 and m1 are per unit of u, not per
// second, so callers must scale them by the segment's duration.
Vec3 hermite(Vec3 p0, Vec3 p1, Vec3 m0, Vec3 m1, float u) {
    float u2 = u * u, u3 = u2 * u;
    return p0 * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + p1 * (-2 * u3 + 3 * u2) + m1 * (u3 - u2);
}

inline Quat unit(Quat q) {
    float l2 = dot(q, q);
    // Too short to normalize without dividing by nearly zero, so a default Quat is returned
    // instead.
    if (l2 < 1e-24f) return {};
    float inv = 1.0f / std::sqrt(l2);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Quat nlerp(Quat a, Quat b, float t) {
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // A straight blend between two unit quaternions falls inside the unit sphere, so the result is
    // normalized again.
    return unit({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

// Where t falls among a channel's keys: the keys on either side and how far between them. Looping
// clips blend from the last key back to the first over the time left after the last key, so a
// cycle has no seam. `hold`: t is before the first key or past the last of a clip that does not
// loop, and the value is key i's.
struct Segment {
    size_t i = 0, j = 0;
    float u = 0, span = 0;
    bool hold = true;
};

// Expects a non-empty key list. The early returns leave hold set, and then only key i may be used,
// because j and u carry no meaning.
template <class K>
Segment segmentAt(const std::vector<K>& k, float t, float length, bool looping, float step) {
    Segment s;
    if (k.size() == 1 || t <= k.front().time) return s;
    s.i = segment(k, t, step);
    s.j = s.i + 1;
    float t1;
    if (s.j < k.size()) {
        t1 = k[s.j].time;
    } else {
        // A looping clip needs time left after its last key to blend back in; when the length ends
        // at that key, the last value is held instead.
        if (!looping || length <= k.back().time + 1e-6f) {
            s.i = k.size() - 1;
            return s;
        }
        // The closing blend runs from the last key to key 0 and ends at the clip's length. With
        // keys at 0 and 1 and length 1.5, t = 1.25 gives span 0.5 and u = 0.5.
        s.j = 0;
        t1 = length;
    }
    s.hold = false;
    s.span = t1 - k[s.i].time;
    // The clamp absorbs rounding in the step division, which can pick a key slightly later than t.
    // A segment of almost no duration goes straight to key j.
    s.u = s.span > 1e-9f ? std::clamp((t - k[s.i].time) / s.span, 0.0f, 1.0f) : 1.0f;
    return s;
}

// Smooth here means a spline through the keys, so motion carries its speed across inner keys;
// sampleQuat handles Smooth differently.
Vec3 sampleVec(const std::vector<AnimationClip::Key<Vec3>>& k, float t, float length, bool looping,
               AnimationClip::Interpolation interp, float step) {
    Segment g = segmentAt(k, t, length, looping, step);
    if (g.hold) return k[g.i].value;
    if (interp == AnimationClip::Interpolation::Linear) return lerp(k[g.i].value, k[g.j].value, g.u);
    // Catmull-Rom tangents from the neighbouring keys; the ends have flat tangents.
    auto tangent = [&](size_t n) {
        if (n == 0 || n + 1 >= k.size()) return Vec3{};
        float dt = k[n + 1].time - k[n - 1].time;
        // The slope across both neighbours, scaled from seconds to this segment's u. With keys at
        // 0, 1 and 3 and values 0 and 6 at the outer two, the tangent at key 1 for the segment 1
        // to 3 is 6 * 2/3 = 4.
        return dt > 1e-9f ? (k[n + 1].value - k[n - 1].value) * (g.span / dt) : Vec3{};
    };
    return hermite(k[g.i].value, k[g.j].value, tangent(g.i), g.j == 0 ? Vec3{} : tangent(g.j), g.u);
}

Quat sampleQuat(const std::vector<AnimationClip::Key<Quat>>& k, float t, float length, bool looping,
                AnimationClip::Interpolation interp, float step) {
    Segment g = segmentAt(k, t, length, looping, step);
    if (g.hold) return k[g.i].value;
    // Smooth rotations ease in and out of each key instead of following a spline: a fraction of
    // 0.25 becomes about 0.156, and the turn slows to rest at both ends.
    float u = interp == AnimationClip::Interpolation::Smooth ? smoothstep(g.u) : g.u;
    return nlerp(k[g.i].value, k[g.j].value, u);
}

bool isNumber(const nlohmann::json& j) {
    return j.is_number();
}

// The out array must have room for maxCount floats. On false it may be partly written, so callers
// use it only after true; n then tells which of the allowed shapes was given.
bool readNumbers(const nlohmann::json& j, size_t minCount, size_t maxCount, float* out, size_t& n) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        if (!isNumber(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Appends checked keys to the list, with convert turning the JSON value into V. On failure the
// keys read so far stay in the list and error names the path of the bad entry, so the caller has
// to drop the track.
template <class V, class F>
bool readKeys(const nlohmann::json& j, const std::string& where, std::vector<AnimationClip::Key<V>>& keys,
              std::string& error, const char* shape, F&& convert) {
    if (!j.is_array() || j.empty()) {
        error = where + ": expected a non-empty list of [time, " + shape + "] keys";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& k = j[i];
        std::string at = where + "/" + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            error = at + ": expected [time, " + std::string(shape) + "]";
            return false;
        }
        AnimationClip::Key<V> key;
        key.time = k[0].get<float>();
        // Sorted times are what segment's binary search relies on. Equal neighbours are accepted;
        // only a step backwards is refused.
        if (!std::isfinite(key.time) || key.time < 0 || (!keys.empty() && key.time < keys.back().time)) {
            error = at + ": key times must be finite, non-negative and in order";
            return false;
        }
        if (!convert(k[1], key.value)) {
            error = at + ": expected " + std::string(shape);
            return false;
        }
        keys.push_back(key);
    }
    return true;
}

bool parseInterpolation(const nlohmann::json& j, AnimationClip::Interpolation& out) {
    if (!j.is_string()) return false;
    auto s = j.get<std::string>();
    if (s == "linear")
        out = AnimationClip::Interpolation::Linear;
    else if (s == "smooth")
        out = AnimationClip::Interpolation::Smooth;
    else
        return false;
    return true;
}

}  // namespace

// Matching is exact and case-sensitive. Unknown text gives nullopt, leaving the wording of the
// error to the caller.
std::optional<AnimationClip::WrapMode> AnimationClip::parseWrapMode(std::string_view s) {
    if (s == "once") return WrapMode::Once;
    if (s == "loop") return WrapMode::Loop;
    if (s == "pingpong") return WrapMode::PingPong;
    if (s == "clamp") return WrapMode::ClampForever;
    return std::nullopt;
}

// Wrapping is done in double and narrowed afterwards, so a state that has played for hours still
// gets a precise time within the clip.
float AnimationClip::localTime(double stateTime, WrapMode mode) const {
    return static_cast<float>(wrapped(stateTime, length, mode));
}

// Expects t already wrapped by localTime. Absolute keys replace the channel's value and relative
// keys are applied on top of the base.
void AnimationClip::sample(const Track& tr, float t, bool looping, const JointPose& rest,
                           JointPose& out) const {
    const JointPose& base = tr.relative && tr.base ? *tr.base : rest;
    // Copied first, so channels without keys keep the base: the track's own base for a relative
    // track that has one, otherwise the rest pose.
    out = base;
    if (!tr.position.empty()) {
        Vec3 v = sampleVec(tr.position, t, length, looping, tr.interpolation, tr.keyStep);
        // The offset is written along the axes of frame, and the inverse turns it into the axes
        // that base.position uses.
        out.position = tr.relative ? base.position + tr.frame.inverse() * v : v;
    }
    if (!tr.rotation.empty()) {
        Quat q = sampleQuat(tr.rotation, t, length, looping, tr.interpolation, tr.keyStep);
        // Wrapping q between the inverse of frame and frame re-expresses the same turn in the base
        // rotation's axes; it is then applied after that rotation. Normalizing removes the drift
        // of four products.
        out.rotation = tr.relative ? unit(tr.frame.inverse() * q * tr.frame * base.rotation) : q;
    }
    if (!tr.scale.empty()) {
        Vec3 v = sampleVec(tr.scale, t, length, looping, tr.interpolation, tr.keyStep);
        out.scale = tr.relative ? engine::scale(base.scale, v) : v;
    }
}

// Without a frame range both outputs are 0 with no blend. Otherwise a and b stay within first to
// last, both inclusive.
void AnimationClip::sampleFrames(float t, bool looping, int& a, int& b, float& u) const {
    a = b = 0;
    u = 0;
    if (!frames) return;
    int count = frames->last - frames->first + 1;
    float f = frames->fps > 0 ? t * frames->fps : 0;
    int i = static_cast<int>(std::floor(f));
    u = f - static_cast<float>(i);
    // The last frame blends into the first. For frames 10 to 13 at 10 fps, t = 0.35 gives f = 3.5,
    // so a = 13, b = 10 and u = 0.5.
    if (looping) {
        i %= count;
        a = frames->first + i;
        b = frames->first + (i + 1) % count;
    } else {
        i = std::clamp(i, 0, count - 1);
        a = frames->first + i;
        b = std::min(a + 1, frames->last);
        // There is no next frame to blend towards at the end of a clip that does not loop, so the
        // last one is shown as it is.
        if (a == frames->last) u = 0;
    }
}

// Appends pointers into this clip's own events, so they are good only while the clip lives and its
// event list is unchanged. Each pass is laid out on the unwrapped time line and tested against the
// interval.
void AnimationClip::eventsBetween(double from, double to, bool includeFrom, WrapMode mode,
                                  std::vector<const Event*>& out) const {
    if (events.empty()) return;
    if (to < from) std::swap(from, to);  // reverse play passes the same events
    auto crossed = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    double L = length;
    if (L <= 0 || mode == WrapMode::Once || mode == WrapMode::ClampForever) {
        // Times beyond the end are pulled back to it, so an event at 2.5 in a clip of 2 seconds
        // fires at 2. Once play has moved past the end nothing is crossed again.
        for (auto& e : events)
            if (crossed(std::min<double>(e.time, std::max(0.0, static_cast<double>(L))))) out.push_back(&e);
        return;
    }
    double period = mode == WrapMode::PingPong ? 2 * L : L;
    // Only passes that the interval touches are visited. For a loop of 2 seconds and play from 3.5
    // to 4.5 these are passes 1 and 2, starting at 2 and 4, so an event at 0.25 fires at 4.25.
    long first = static_cast<long>(std::floor(from / period));
    long last = static_cast<long>(std::floor(to / period));
    // A runaway frame (huge speed) must not produce thousands of calls: cap the passes.
    if (last - first > 64) first = last - 64;
    for (long k = first; k <= last; ++k) {
        double base = static_cast<double>(k) * period;
        if (mode == WrapMode::Loop) {
            for (auto& e : events)
                if (crossed(base + e.time)) out.push_back(&e);
        } else {
            for (auto& e : events)
                if (crossed(base + e.time)) out.push_back(&e);
            // The way back meets events in reverse order, mirrored about L: with L = 2 an event at
            // 0.5 fires at 0.5 and again at 3.5. One exactly at L is the turning point and already
            // fired on the way out.
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (it->time < L && crossed(base + 2 * L - it->time)) out.push_back(&*it);
        }
    }
}

// Has to run again whenever keys change, because segment trusts keyStep without checking it.
void AnimationClip::Track::detectKeyStep() {
    keyStep = 0;
    float step = 0;
    auto fits = [&](const auto& keys) {
        // Channels with fewer than two keys need no search, so they neither set the step nor rule
        // it out.
        if (keys.size() < 2) return true;
        // The first channel with two keys sets the step, and the channels after it must share it.
        if (step == 0) step = keys[1].time - keys[0].time;
        if (!(step > 0)) return false;
        // Measured from zero, not from the first key: keys at 0, 0.1, 0.2 fit, while 1, 2, 3 do
        // not and use the search. The tolerance is a thousandth of a step.
        for (size_t k = 0; k < keys.size(); ++k)
            if (std::fabs(keys[k].time - float(k) * step) > step * 1e-3f) return false;
        return true;
    };
    if (fits(position) && fits(rotation) && fits(scale)) keyStep = step;
}

// Stable, so events at the same time keep the order in which they were written, which is also the
// order eventsBetween reports them in.
void AnimationClip::sortEvents() {
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
}

// Appends in document order without sorting, so call sortEvents afterwards. On failure the events
// before the bad one are already in out.
bool AnimationClip::parseEvents(const nlohmann::json& list, std::vector<Event>& out, std::string& error) {
    if (!list.is_array()) {
        error = "/events: expected a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        std::string at = "/events/" + std::to_string(i);
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
            !e["function"].is_string() || e["function"].get<std::string>().empty()) {
            error = at + ": expected { \"time\": seconds, \"function\": name, \"arg\": optional }";
            return false;
        }
        Event ev;
        ev.time = e["time"].get<float>();
        if (!std::isfinite(ev.time) || ev.time < 0) {
            error = at + "/time: must be a non-negative number";
            return false;
        }
        ev.function = e["function"].get<std::string>();
        if (auto u = e.find("upwards"); u != e.end()) {
            if (!u->is_boolean()) {
                error = at + "/upwards: expected true or false";
                return false;
            }
            ev.upwards = u->get<bool>();
        }
        // Integers are tested before general numbers because is_number accepts both. A null arg is
        // the same as none and leaves the default Value.
        if (auto a = e.find("arg"); a != e.end()) {
            if (a->is_boolean())
                ev.arg = a->get<bool>();
            else if (a->is_number_integer())
                ev.arg = a->get<int>();
            else if (a->is_number())
                ev.arg = a->get<float>();
            else if (a->is_string())
                ev.arg = a->get<std::string>();
            else if (!a->is_null()) {
                error = at + "/arg: expected a bool, number or string";
                return false;
            }
        }
        out.push_back(std::move(ev));
    }
    return true;
}

// Builds into a fresh clip and returns null at the first fault, so a half-read clip is not handed
// out.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "expected an object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // Document-wide defaults are read before the tracks, and each track starts from them and may
    // override them.
    Interpolation interp = Interpolation::Linear;
    bool relative = false;
    if (auto w = doc.find("wrap"); w != doc.end()) {
        auto m = w->is_string() ? parseWrapMode(w->get<std::string>()) : std::nullopt;
        if (!m) {
            error = "/wrap: expected once, loop, pingpong or clamp";
            return nullptr;
        }
        clip->wrapMode = *m;
    }
    if (auto i = doc.find("interpolation"); i != doc.end() && !parseInterpolation(*i, interp)) {
        error = "/interpolation: expected linear or smooth";
        return nullptr;
    }
    if (auto r = doc.find("relative"); r != doc.end()) {
        if (!r->is_boolean()) {
            error = "/relative: expected a bool";
            return nullptr;
        }
        relative = r->get<bool>();
    }
    float lastKey = 0;
    if (auto tracks = doc.find("tracks"); tracks != doc.end()) {
        if (!tracks->is_object()) {
            error = "/tracks: expected an object of bone or part names";
            return nullptr;
        }
        for (auto& [target, ch] : tracks->items()) {
            std::string where = "/tracks/" + target;
            if (!ch.is_object()) {
                error = where + ": expected an object with position, rotation or scale keys";
                return nullptr;
            }
            Track tr;
            tr.target = target;
            tr.interpolation = interp;
            tr.relative = relative;
            for (auto& [key, value] : ch.items()) {
                auto vec = [](const nlohmann::json& j, Vec3& v) {
                    float f[3];
                    size_t n;
                    if (!readNumbers(j, 3, 3, f, n)) return false;
                    v = {f[0], f[1], f[2]};
                    return true;
                };
                bool ok = true;
                if (key == "position")
                    ok = readKeys(value, where + "/position", tr.position, error, "[x,y,z]", vec);
                else if (key == "scale")
                    ok = readKeys(value, where + "/scale", tr.scale, error, "[x,y,z]", vec);
                else if (key == "rotation")
                    ok = readKeys(value, where + "/rotation", tr.rotation, error,
                                  "[x,y,z] degrees or [x,y,z,w]", [](const nlohmann::json& j, Quat& q) {
                                      float f[4];
                                      size_t n;
                                      if (!readNumbers(j, 3, 4, f, n)) return false;
                                      // Three numbers are Euler angles in degrees and four are a
                                      // quaternion, normalized because written values are seldom
                                      // of exact unit length.
                                      q = n == 3 ? Quat::euler({f[0], f[1], f[2]})
                                                 : Quat{f[0], f[1], f[2], f[3]}.normalized();
                                      return true;
                                  });
                else if (key == "interpolation") {
                    if (!parseInterpolation(value, tr.interpolation)) {
                        error = where + "/interpolation: expected linear or smooth";
                        return nullptr;
                    }
                } else if (key == "relative") {
                    if (!value.is_boolean()) {
                        error = where + "/relative: expected a bool";
                        return nullptr;
                    }
                    tr.relative = value.get<bool>();
                } else {
                    error = where + "/" + key + ": unknown channel (position, rotation, scale)";
                    return nullptr;
                }
                if (!ok) return nullptr;
            }
            // Keys are in time order, so the back key of each channel is its latest. Rotation is
            // handled apart because its key type differs.
            for (auto* keys : {&tr.position, &tr.scale})
                if (!keys->empty()) lastKey = std::max(lastKey, keys->back().time);
            if (!tr.rotation.empty()) lastKey = std::max(lastKey, tr.rotation.back().time);
            // Done once all channels are read, since the step must fit every one of them.
            tr.detectKeyStep();
            clip->tracks.push_back(std::move(tr));
        }
    }
    if (auto f = doc.find("frames"); f != doc.end()) {
        if (!f->is_object() || !(*f)["first"].is_number_integer() || !(*f)["last"].is_number_integer() ||
            (*f)["first"].get<int>() < 0 || (*f)["last"].get<int>() < (*f)["first"].get<int>()) {
            error = "/frames: expected { \"first\": frame, \"last\": frame >= first, \"fps\": number }";
            return nullptr;
        }
        FrameRange r{(*f)["first"].get<int>(), (*f)["last"].get<int>(), 10};
        // A value that is not a number becomes -1, so it fails the same check as zero or a
        // negative rate.
        if (f->contains("fps")) r.fps = (*f)["fps"].is_number() ? (*f)["fps"].get<float>() : -1;
        if (!(r.fps > 0)) {
            error = "/frames/fps: must be a positive number";
            return nullptr;
        }
        clip->frames = r;
        // Each frame lasts 1 / fps, the last one included: frames 0 to 9 at 10 fps make one
        // second.
        lastKey = std::max(lastKey, static_cast<float>(r.last - r.first + 1) / r.fps);
    }
    clip->length = lastKey;
    // A written length overrides the derived one. Making it longer than the last key gives a
    // looping clip time to blend back to its start.
    if (auto l = doc.find("length"); l != doc.end()) {
        if (!l->is_number() || !(l->get<float>() >= 0) || !std::isfinite(l->get<float>())) {
            error = "/length: must be a non-negative number";
            return nullptr;
        }
        clip->length = l->get<float>();
    }
    if (auto e = doc.find("events"); e != doc.end() && !parseEvents(*e, clip->events, error)) return nullptr;
    clip->sortEvents();
    return clip;
}

}  // namespace engine
