#pragma once
// One animation: keyed tracks on bone or part names (position, rotation, scale), or a range of
// vertex-animation frames, with a length, a default wrap mode and events that call an operation
// by name at a time of the clip. Clips are immutable once built and shared between characters.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/JointPose.h"
#include "engine/core/Value.h"

namespace engine {

class AnimationClip {
  public:
    enum class WrapMode { Once, Loop, PingPong, ClampForever };
    enum class Interpolation { Linear, Smooth };

    template <class V>
    struct Key {
        float time = 0;
        V value{};
    };
    struct Track {
        std::string target;  // bone or part name
        std::vector<Key<Vec3>> position, scale;
        std::vector<Key<Quat>> rotation;
        Interpolation interpolation = Interpolation::Linear;
        // Keys are offsets from a base pose (authored by hand): positions add, rotations turn
        // the target about the axes of `frame` (its parent's orientation in the character, so
        // "pitch the thigh forward" reads the same on every bone), scales multiply. Without a
        // `base` the target's own rest pose is the base.
        bool relative = false;
        std::optional<JointPose> base;
        Quat frame{};
        // Keys of every channel with more than one sit at multiples of this (sampled files):
        // found by arithmetic instead of a search. 0 when they do not.
        float keyStep = 0;
        void detectKeyStep();
    };
    struct Event {
        float time = 0;
        std::string function;
        Value arg;
        // Also offered to the parents: a director clip on a part of a scene reaches the
        // script on the object above it.
        bool upwards = false;
    };
    struct FrameRange {
        int first = 0, last = 0;  // inclusive vertex-animation frames
        float fps = 10;
    };

    std::string name;
    float length = 0;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<Track> tracks;
    std::vector<Event> events;  // sorted by time
    std::optional<FrameRange> frames;

    // Where in the clip a playing state is after `stateTime` seconds of (speed-scaled) play.
    float localTime(double stateTime, WrapMode mode) const;
    // A track's pose at a local time; channels the track lacks keep the rest pose's values.
    void sample(const Track& track, float localTime, bool looping, const JointPose& rest,
                JointPose& out) const;
    // The two vertex frames around a local time and the blend between them.
    void sampleFrames(float localTime, bool looping, int& a, int& b, float& t) const;
    // Events whose time is passed when play goes from `from` to `to` (state seconds, unwrapped):
    // half-open (from, to], or [from, to] for the first step after play starts, so each event
    // fires once per pass whatever the frame length.
    void eventsBetween(double from, double to, bool includeFrom, WrapMode mode,
                       std::vector<const Event*>& out) const;
    void sortEvents();

    // An authored clip document; on a fault returns null and `error` says where.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& doc, std::string& error);
    static bool parseEvents(const nlohmann::json& list, std::vector<Event>& out, std::string& error);
    static std::optional<WrapMode> parseWrapMode(std::string_view text);  // once, loop, pingpong, clamp
};

}  // namespace engine
