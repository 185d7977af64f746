/*
 * Turns queued input events into one steady picture per frame and answers queries from it. The
 * inject calls append to a queue in a single shared state; beginFrame() clears last frame's edges,
 * adds events from scripted gestures, applies what it can and then updates the named axes. An
 * event that would hide an earlier one of the same control stays queued for the next frame.
 * Pointer position, gamepad count and virtual channels skip the queue and take effect at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    Key,
    MouseMotion,
    MouseButton,
    PadAxis,
    PadButton
};

// The meaning of the fields depends on the kind: position is a place for touches but a movement
// for MouseMotion, value is used by PadAxis, and down by keys and buttons.
struct QueuedEvent {
    Kind kind;
    int id = 0;  // finger, key, button or axis
    Vec2 position;
    float value = 0;
    bool down = false;
};

struct Gesture {
    int finger;
    Vec2 from, to;
    double seconds;
    double elapsed = 0;
    bool started = false;
    bool done = false;
};

struct AxisState {
    float keyValue = 0;  // smoothed key part
    bool held = false, wasHeld = false;
};

// Tracks which ids are held and which changed this frame. An id changes at most once per frame, so
// it is not in both down and up. Repeated presses of a held id, such as key repeat, give no new
// down, and releasing an id that is not held does nothing.
struct Held {
    std::set<int> now, down, up;
    void newFrame() {
        down.clear();
        up.clear();
    }
    // false: the change has to wait for the next frame
    bool apply(int id, bool press) {
        if (press) {
            if (up.count(id)) return false;
            if (now.insert(id).second) down.insert(id);
        } else {
            // With a press and release in one frame, the press lands in down and the release is
            // refused; after newFrame() has cleared down, the release goes through.
            if (down.count(id)) return false;
            if (now.erase(id)) up.insert(id);
        }
        return true;
    }
};

struct State {
    std::vector<QueuedEvent> queue;
    std::vector<Gesture> gestures;
    int nextScriptFinger = Input::kFirstScriptFinger;
    std::vector<Touch> touches;
    std::set<int> touchesBegunThisFrame;
    Held keys, mouseButtons, padButtons;
    Vec2 mousePosition, mouseDelta;
    std::array<float, Input::kGamepadAxisCount> padAxes{};
    int gamepadCount = 0;
    std::unordered_map<std::string, float> virtualAxes;
    std::vector<AxisDefinition> axes;
    std::vector<AxisState> axisState;
    std::unordered_map<std::string, size_t> axisIndex;
    std::set<std::string, std::less<>> unknownLogged;
};

State& state() {
    static State s;
    return s;
}

void push(QueuedEvent e) {
    state().queue.push_back(e);
}

// The pointer leads into the touches vector, so it is good only until a touch is added or removed.
Touch* findTouch(int finger) {
    for (auto& t : state().touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool ended(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// Applies one event; false when it belongs to the next frame.
bool apply(const QueuedEvent& e) {
    auto& s = state();
    switch (e.kind) {
        case Kind::TouchDown: {
            Touch* t = findTouch(e.id);
            if (t && ended(*t)) return false;  // lifted this frame: the new press waits
            // A second press of a finger that is already down counts as movement; its phase and
            // start position stay.
            if (t) {
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
                return true;
            }
            s.touches.push_back({e.id, e.position, {}, e.position, TouchPhase::Began});
            s.touchesBegunThisFrame.insert(e.id);
            return true;
        }
        case Kind::TouchMove: {
            Touch* t = findTouch(e.id);
            // Returning true consumes the event: a move for a finger that is unknown or already
            // lifted is dropped, not retried.
            if (!t || ended(*t)) return true;
            if (t->phase == TouchPhase::Began) return false;  // keep the press where it happened
            t->delta = t->delta + (e.position - t->position);
            t->position = e.position;
            t->phase = TouchPhase::Moved;
            return true;
        }
        case Kind::TouchUp:
        case Kind::TouchCancel: {
            Touch* t = findTouch(e.id);
            if (!t || ended(*t)) return true;
            // The release waits a frame so that readers get to see the Began phase.
            if (s.touchesBegunThisFrame.count(e.id)) return false;
            // A cancel carries no real position, so the touch keeps its last one.
            if (e.kind == Kind::TouchUp) {
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
            }
            t->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
        case Kind::Key:
            return s.keys.apply(e.id, e.down);
        case Kind::MouseMotion:
            s.mouseDelta = s.mouseDelta + e.position;
            return true;
        case Kind::MouseButton:
            return s.mouseButtons.apply(e.id, e.down);
        case Kind::PadAxis:
            if (e.id >= 0 && e.id < Input::kGamepadAxisCount)
                s.padAxes[e.id] = std::clamp(e.value, -1.0f, 1.0f);
            return true;
        case Kind::PadButton:
            return s.padButtons.apply(e.id, e.down);
    }
    return true;
}

// Feeds scripted fingers through the same queue as real ones, so they obey the same rules. The
// press takes a frame of its own, in which no time counts. With 0.5 seconds and frames of 0.25,
// the finger goes down, then reaches the middle, then moves to the end and lifts in the third
// frame. A tap of 0 seconds takes two frames.
void advanceGestures(float dt) {
    auto& s = state();
    for (auto& g : s.gestures) {
        if (!g.started) {
            g.started = true;
            push({Kind::TouchDown, g.finger, g.from});
            continue;
        }
        g.elapsed += dt;
        double f = g.seconds > 0 ? std::min(1.0, g.elapsed / g.seconds) : 1.0;
        Vec2 p = g.from + (g.to - g.from) * static_cast<float>(f);
        push({Kind::TouchMove, g.finger, p});
        if (f >= 1.0) {
            push({Kind::TouchUp, g.finger, g.to});
            g.done = true;
        }
    }
    std::erase_if(s.gestures, [](const Gesture& g) { return g.done; });
}

float deadZoned(float v, float dead) {
    float a = std::fabs(v);
    if (a <= dead) return 0;
    // Rescales the range beyond the dead zone so the output starts at 0 without a jump: with a
    // dead zone of 0.2, an input of 0.6 gives 0.4 / 0.8 = 0.5, and -1 stays -1.
    return std::copysign((a - dead) / (1 - dead), v);
}

// Gives -1, 0 or 1. Opposite keys cancel out, and several keys for one direction count once, even
// across sources.
float keyTarget(const AxisDefinition& a) {
    auto& keys = state().keys.now;
    bool neg = false, pos = false;
    for (auto& src : a.sources) {
        if (src.kind != AxisSource::Kind::Keys) continue;
        for (int k : src.negative) neg |= keys.count(k) > 0;
        for (int k : src.positive) pos |= keys.count(k) > 0;
    }
    return static_cast<float>(pos) - static_cast<float>(neg);
}

// The strongest analog source of an axis, read now (virtual channels change during the frame).
float analog(const AxisDefinition& a) {
    auto& s = state();
    float best = 0;
    auto offer = [&best](float v) {
        // Compares sizes but keeps the sign; on a tie the earlier source wins.
        if (std::fabs(v) > std::fabs(best)) best = v;
    };
    for (auto& src : a.sources) {
        float v = 0;
        switch (src.kind) {
            case AxisSource::Kind::Keys:
                continue;
            case AxisSource::Kind::Mouse:
                // A negative whileMouseButton means that no button is needed. Otherwise the source
                // is skipped while that button is up.
                if (src.whileMouseButton >= 0 && !s.mouseButtons.now.count(src.whileMouseButton)) continue;
                // Mouse y grows downwards, so it is negated to make an upward movement positive.
                v = src.mouseAxis == 0 ? s.mouseDelta.x : -s.mouseDelta.y;
                v *= src.scale;
                break;
            case AxisSource::Kind::GamepadAxis:
                v = std::clamp(deadZoned(s.padAxes[src.padAxis], src.deadZone) * src.scale, -1.0f, 1.0f);
                break;
            case AxisSource::Kind::GamepadButton:
                v = s.padButtons.now.count(src.padButton) ? src.scale : 0;
                break;
            case AxisSource::Kind::Virtual: {
                auto it = s.virtualAxes.find(src.channel);
                v = it == s.virtualAxes.end()
                        ? 0
                        : std::clamp(deadZoned(it->second, src.deadZone) * src.scale, -1.0f, 1.0f);
                break;
            }
        }
        offer(src.invert ? -v : v);
    }
    return best;
}

// Writes *index only on success, so callers must check the result before using it. The pointer is
// good until setAxes() replaces the axes.
const AxisDefinition* axisNamed(std::string_view name, size_t* index = nullptr) {
    auto& s = state();
    auto it = s.axisIndex.find(std::string(name));
    if (it == s.axisIndex.end()) {
        if (s.unknownLogged.insert(std::string(name)).second)
            log("input: no axis named \"" + std::string(name) + "\" (content/input.json); it reads 0");
        return nullptr;
    }
    if (index) *index = it->second;
    return &s.axes[it->second];
}

// Picks the value farther from zero and keeps a on a tie: 0.4 and -0.7 give -0.7.
float strongest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

void Input::setMousePosition(Vec2 p) {
    state().mousePosition = p;
}
void Input::setGamepadCount(int count) {
    state().gamepadCount = count;
}
// Only queues the releases, so everything still reads as held until the next beginFrame(). Gamepad
// buttons are left to releaseGamepad().
void Input::releaseAll() {
    auto& s = state();
    for (auto& t : s.touches)
        if (!ended(t)) injectTouchCancel(t.fingerId);
    for (int k : std::set<int>(s.keys.now)) injectKey(k, false);
    for (int b : std::set<int>(s.mouseButtons.now)) injectMouseButton(b, false);
}
void Input::releaseGamepad() {
    auto& s = state();
    for (int b : std::set<int>(s.padButtons.now)) injectGamepadButton(b, false);
    for (int a = 0; a < kGamepadAxisCount; ++a) injectGamepadAxis(a, 0);
}

void Input::injectTouchDown(int finger, Vec2 p) {
    push({Kind::TouchDown, finger, p});
}
void Input::injectTouchMove(int finger, Vec2 p) {
    push({Kind::TouchMove, finger, p});
}
void Input::injectTouchUp(int finger, Vec2 p) {
    push({Kind::TouchUp, finger, p});
}
void Input::injectTouchCancel(int finger) {
    push({Kind::TouchCancel, finger, {}});
}
void Input::injectKey(int key, bool down) {
    push({Kind::Key, key, {}, 0, down});
}
bool Input::injectKey(std::string_view name, bool down) {
    int k = InputAxes::keyFromName(name);
    if (k < 0) return false;
    injectKey(k, down);
    return true;
}
void Input::injectMouseMotion(Vec2 d) {
    push({Kind::MouseMotion, 0, d});
}
void Input::injectMouseButton(int b, bool down) {
    push({Kind::MouseButton, b, {}, 0, down});
}
void Input::injectGamepadAxis(int axis, float v) {
    push({Kind::PadAxis, axis, {}, v});
}
void Input::injectGamepadButton(int b, bool down) {
    push({Kind::PadButton, b, {}, 0, down});
}

int Input::scriptGesture(Vec2 from, Vec2 to, double seconds) {
    auto& s = state();
    // Ids count upwards, so overlapping gestures do not share a finger. The press itself is queued
    // by the next beginFrame().
    int f = s.nextScriptFinger++;
    s.gestures.push_back({f, from, to, std::max(0.0, seconds)});
    return f;
}

// Not queued: getAxis() sees the value within the same frame, while the held state behind
// getButton() follows at the next beginFrame().
void Input::setVirtualAxis(const std::string& channel, float v) {
    state().virtualAxes[channel] = v;
}
float Input::virtualAxis(const std::string& channel) {
    auto& m = state().virtualAxes;
    auto it = m.find(channel);
    return it == m.end() ? 0 : it->second;
}

void Input::beginFrame(float dt) {
    auto& s = state();
    // Touches that ended stay listed for the frame in which they ended and are removed here. This
    // comes before the queue is applied, so a waiting press of the same finger can now start a new
    // touch.
    std::erase_if(s.touches, [](const Touch& t) { return ended(t); });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    s.touchesBegunThisFrame.clear();
    s.keys.newFrame();
    s.mouseButtons.newFrame();
    s.padButtons.newFrame();
    s.mouseDelta = {};

    // Has to run before the loop below, so that gesture events are applied in this same frame.
    advanceGestures(dt);
    // An event that has to wait holds back the later events of its finger, key or button only,
    // so a quick tap on one control does not delay another.
    std::vector<QueuedEvent> waiting;
    std::set<std::pair<int, int>> held;
    // For a press, move and release of one finger in a single frame, the press is applied, the
    // move is refused and the release is held back behind it; both go through next frame in their
    // old order. apply() must not push events, since that could invalidate this iteration.
    for (const QueuedEvent& e : s.queue) {
        // The number keeps equal ids of different devices apart, such as key 4 and gamepad button
        // 4. All touch kinds share 0, so one finger's events stay in order. Group 4 can be shared
        // because apply() does not refuse those events.
        int channel = e.kind == Kind::Key                                      ? 1
                      : e.kind == Kind::MouseButton                            ? 2
                      : e.kind == Kind::PadButton                              ? 3
                      : e.kind == Kind::PadAxis || e.kind == Kind::MouseMotion ? 4
                                                                               : 0;
        std::pair<int, int> key{channel, e.id};
        if (held.count(key) || !apply(e)) {
            held.insert(key);
            waiting.push_back(e);
        }
    }
    s.queue = std::move(waiting);

    for (size_t i = 0; i < s.axes.size(); ++i) {
        auto& a = s.axes[i];
        auto& st = s.axisState[i];
        float target = keyTarget(a);
        if (target != 0) {
            // With snap, reversing starts from zero: at 0.8 with a target of -1, the value drops
            // to 0 before moving on, instead of first running back through the positive range.
            if (a.snap && st.keyValue * target < 0) st.keyValue = 0;
            // The step is scaled by time: a sensitivity of 3 and a dt of 0.1 give a step of 0.3.
            st.keyValue = moveTowards(st.keyValue, target, a.sensitivity * dt);
        } else {
            st.keyValue = moveTowards(st.keyValue, 0, a.gravity * dt);
        }
        // Must be saved before held is overwritten, because the down and up queries compare the
        // two.
        st.wasHeld = st.held;
        // Uses the raw key target, not the smoothed value, so a button reacts in the frame its key
        // goes down. Exactly 0.5 does not count as held.
        st.held = std::fabs(strongest(target, analog(a))) > 0.5f;
    }
}

void Input::reset() {
    auto& s = state();
    // The axes are moved out before the state is replaced, and setAxes() then rebuilds the name
    // index and zeroed axis states to match them.
    auto axes = std::move(s.axes);
    s = State{};
    setAxes(std::move(axes));
}

const std::vector<Touch>& Input::touches() {
    return state().touches;
}
const Touch* Input::touch(int finger) {
    return findTouch(finger);
}

bool Input::getKey(int k) {
    return state().keys.now.count(k) > 0;
}
bool Input::getKeyDown(int k) {
    return state().keys.down.count(k) > 0;
}
bool Input::getKeyUp(int k) {
    return state().keys.up.count(k) > 0;
}
bool Input::getKey(std::string_view n) {
    return getKey(InputAxes::keyFromName(n));
}
bool Input::getKeyDown(std::string_view n) {
    return getKeyDown(InputAxes::keyFromName(n));
}
bool Input::getKeyUp(std::string_view n) {
    return getKeyUp(InputAxes::keyFromName(n));
}
bool Input::backPressed() {
    return getKeyDown(kKeyEscape) || gamepadButtonDown(kGamepadButtonBack);
}
bool Input::backHeld() {
    return getKey(kKeyEscape) || gamepadButton(kGamepadButtonBack);
}

Vec2 Input::mousePosition() {
    return state().mousePosition;
}
Vec2 Input::mouseDelta() {
    return state().mouseDelta;
}
bool Input::mouseButton(int b) {
    return state().mouseButtons.now.count(b) > 0;
}

bool Input::gamepadButton(int b) {
    return state().padButtons.now.count(b) > 0;
}
bool Input::gamepadButtonDown(int b) {
    return state().padButtons.down.count(b) > 0;
}
bool Input::gamepadButtonUp(int b) {
    return state().padButtons.up.count(b) > 0;
}
float Input::gamepadAxis(int a) {
    return a >= 0 && a < kGamepadAxisCount ? state().padAxes[a] : 0;
}
int Input::gamepadCount() {
    return state().gamepadCount;
}

// The key part was smoothed in beginFrame(), while analog sources are read now. Keys at 0.3 and a
// stick at -0.6 give -0.6.
float Input::getAxis(std::string_view name) {
    size_t i;
    const AxisDefinition* a = axisNamed(name, &i);
    if (!a) return 0;
    return strongest(state().axisState[i].keyValue, analog(*a));
}

// Skips the smoothing, so a pressed key counts as full -1 or 1 at once.
float Input::getAxisRaw(std::string_view name) {
    const AxisDefinition* a = axisNamed(name);
    if (!a) return 0;
    return strongest(keyTarget(*a), analog(*a));
}

bool Input::getButton(std::string_view name) {
    size_t i;
    return axisNamed(name, &i) && state().axisState[i].held;
}
bool Input::getButtonDown(std::string_view name) {
    size_t i;
    if (!axisNamed(name, &i)) return false;
    auto& st = state().axisState[i];
    return st.held && !st.wasHeld;
}
bool Input::getButtonUp(std::string_view name) {
    size_t i;
    if (!axisNamed(name, &i)) return false;
    auto& st = state().axisState[i];
    return !st.held && st.wasHeld;
}

// Keeps axisState and axisIndex in step with axes, which the lookups by index depend on. If a name
// occurs twice, the later axis is the one found. Smoothing and held states start over, so a
// control held across the call reports a new button down at the next beginFrame().
void Input::setAxes(std::vector<AxisDefinition> axes) {
    auto& s = state();
    s.axes = std::move(axes);
    s.axisState.assign(s.axes.size(), {});
    s.axisIndex.clear();
    for (size_t i = 0; i < s.axes.size(); ++i) s.axisIndex[s.axes[i].name] = i;
    s.unknownLogged.clear();
}

bool Input::loadAxes(const std::string& file, std::string* error) {
    std::string f = file.empty() ? Paths::content("input.json") : file;
    // Loading goes into a local list, so a failure leaves the current axes and their states
    // untouched.
    std::vector<AxisDefinition> axes;
    std::string err;
    if (!InputAxes::loadFile(f, axes, err)) {
        log("input: axes not loaded: " + err);
        if (error) *error = err;
        return false;
    }
    setAxes(std::move(axes));
    return true;
}

const std::vector<AxisDefinition>& Input::axes() {
    return state().axes;
}

}  // namespace engine
