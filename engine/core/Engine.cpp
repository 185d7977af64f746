/*
 * Drives the world one frame at a time and owns what lives in it. frame() advances the clocks,
 * then runs fixed steps, queued start() calls, update, routines, lateUpdate and rendering, and
 * after those the destructions and any scene change. Behaviours enter this path through
 * behaviourRunning(), which places them in the hook lists and the start queue; started_ keeps
 * their per-frame hooks from running before start(). Requests made with Destroy wait in a queue
 * until the walks are over.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/AssetTrim.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Caps the fixed steps in one frame; at the default step of 0.02 s that is 0.4 s of game time.
constexpr int kMaxFixedSteps = 20;
// These slots index lists_, kListHook and Behaviour::listIndex_ alike, so their numbering must
// stay the same in all three.
enum { kUpdate = 0, kLate = 1, kFixed = 2 };
constexpr uint32_t kListHook[3] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};
}  // namespace

void HookList::add(Behaviour* b, int slot) {
    // A non-negative index means the behaviour is already listed, so adding it twice does not make
    // its hook run twice.
    if (b->listIndex_[slot] >= 0) return;
    b->listIndex_[slot] = static_cast<int>(items_.size());
    items_.push_back(b);
}

void HookList::remove(Behaviour* b, int slot) {
    int i = b->listIndex_[slot];
    if (i < 0) return;
    // Blanked, not erased, because a walk may be in progress and erasing would shift entries under
    // its index. The outermost walk sweeps when it ends.
    items_[i] = nullptr;
    b->listIndex_[slot] = -1;
    holes_ = true;
    if (walking_ == 0) sweep(slot);
}

// Closes the gaps while keeping the order. From [A, empty, C] it makes [A, C] and rewrites C's
// stored index from 2 to 1; without that, a later remove() would blank the wrong entry.
void HookList::sweep(int slot) {
    if (!holes_) return;
    size_t out = 0;
    for (Behaviour* b : items_)
        if (b) {
            b->listIndex_[slot] = static_cast<int>(out);
            items_[out++] = b;
        }
    items_.resize(out);
    holes_ = false;
}

Engine::Engine() {
    if (current_) {
        std::fprintf(stderr, "engine: a second Engine was created while one is running\n");
        std::abort();
    }
    current_ = this;
    AssetTrim::keepBigBlocksOutOfHeap();
    scene_ = std::make_unique<Scene>("");
    sceneManager_ = std::make_unique<SceneManagerState>();
}

Engine::~Engine() {
    sceneManager_->abandon();  // a half-made scene goes while the systems it was made for are here
    scene_->destroyAll();
    scheduler_.clear();
    Prefabs::clear();
    // Newest first, each out of the look-up table before it goes, so a system's destructor
    // never finds one already destroyed.
    while (!systems_.empty()) {
        auto sys = std::move(systems_.back());
        systems_.pop_back();
        std::erase_if(systemsByType_, [&](auto& kv) { return kv.second == sys.get(); });
    }
    // Cleared last, so that code run by the teardown above can still reach the engine through
    // current().
    current_ = nullptr;
}

Engine& Engine::current() {
    if (!current_) {
        std::fprintf(stderr, "engine: used before an Engine exists\n");
        std::abort();
    }
    return *current_;
}

Engine* Engine::tryCurrent() {
    return current_;
}

// A stable sort keeps systems of equal order in the sequence they were added. Frame calls follow
// this order, and the destructor takes systems from its far end.
void Engine::sortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// Each charge starts where the previous one stopped, so no time is lost or counted twice and the
// parts add up to the whole frame, rounding aside.
void Engine::charge(FramePart part) {
    auto now = std::chrono::steady_clock::now();
    split_.parts[static_cast<size_t>(part)] += std::chrono::duration<double>(now - mark_).count();
    mark_ = now;
}

template <class F>
void Engine::eachSystem(F&& call) {
    for (auto& s : systems_) {
        // Books the time since the last charge as game logic, so that the charge after the call
        // covers this system alone.
        charge(FramePart::Logic);
        call(*s);
        charge(framePartOf(s->order()));
    }
}

void Engine::frame(double realSeconds) {
    auto frameStart = std::chrono::steady_clock::now();
    split_ = {};
    mark_ = frameStart;
    // Time: real frame time, capped, scaled for the game.
    auto& t = time_;
    realSeconds = std::max(0.0, realSeconds);
    // unscaledTime takes the full real time, while the deltas use the capped one. After a long
    // stall the two clocks therefore drift apart. With a timeScale of 0.5, a 0.016 s frame moves
    // game time by 0.008 s.
    t.unscaledTime += realSeconds;
    t.unscaledDeltaTime = static_cast<float>(std::min<double>(realSeconds, Time::kMaxDeltaTime));
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.smoothDeltaTime = smoothFrameTime(t.smoothDeltaTime, t.deltaTime);
    t.time += t.deltaTime;
    ++t.frameCount;

    // Systems run at each point in the order of FrameOrder (engine/core/FrameOrder.h).
    eachSystem([](System& s) { s.beginFrame(); });  // scripted steps, input, UI touches, downloads
    runFixedSteps();                                // fixedUpdate, then FrameOrder::Physics
    flushStarts();
    lists_[kUpdate].each(kUpdate, [](Behaviour* b) {  // update
        if (b->started_) b->update();
    });
    scheduler_.runFrame(t.time, t.unscaledTime);  // routines and delayed calls that are due
    // A behaviour enabled during update is already in this list, but its start() waits for the
    // next flush, so the started_ test makes it sit out this lateUpdate.
    lists_[kLate].each(kLate, [](Behaviour* b) {  // lateUpdate
        if (b->started_) b->lateUpdate();
    });
    eachSystem([](System& s) { s.lateFrame(); });  // FrameOrder::Animation, then Audio
    eachSystem([](System& s) { s.render(); });     // FrameOrder::Ui overlay, then Render
    processDestructions();                         // end of frame: destructions,
    sceneManager_->endOfFrame(*this);              // then a requested scene change
    eachSystem([](System& s) { s.endFrame(); });
    // The closing charge also moves mark_ to the end of the frame, which the next line measures
    // from.
    charge(FramePart::Logic);
    split_.whole = std::chrono::duration<double>(mark_ - frameStart).count();
    lastFrame_ = split_;
    if (collectStats_) {
        frameStats_.add(split_);
        if (split_.whole > FrameStats::kFrozenFrame) logFrozenFrame();
    }
}

void Engine::logFrozenFrame() {
    // Names the stall's frame and where it went, so a slow frame in a long run can be found.
    std::string line = "frame " + std::to_string(time_.frameCount) + " (" + scene_->name() + ") took " +
                       std::to_string(static_cast<int>(split_.whole * 1e3)) + " ms:";
    for (size_t i = 0; i < kFrameParts; ++i)
        line += std::string(" ") + framePartName(static_cast<FramePart>(i)) + " " +
                std::to_string(static_cast<int>(split_.parts[i] * 1e3));
    log(line);
}

void Engine::runFixedSteps() {
    auto& t = time_;
    // Leftover time carries over to later frames. With a 0.02 s step, 0.05 s of game time gives
    // two steps and leaves about 0.01 s.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    while (t.fixedAccumulator >= t.fixedDeltaTime && steps < kMaxFixedSteps) {
        float dt = t.fixedDeltaTime;
        t.fixedAccumulator -= dt;
        ++steps;
        t.inFixedStep = true;
        flushStarts();
        lists_[kFixed].each(kFixed, [](Behaviour* b) {
            if (b->started_) b->fixedUpdate();
        });
        eachSystem([dt](System& s) { s.fixedStep(dt); });
        scheduler_.runFixedStep();
        t.inFixedStep = false;
    }
    // Past the cap the game slows down rather than spiralling.
    if (steps == kMaxFixedSteps) t.fixedAccumulator = std::min<double>(t.fixedAccumulator, t.fixedDeltaTime);
}

// Each round takes the whole queue, so start() can add to the new one without disturbing the loop.
// After 64 rounds the rest waits for the next flush.
void Engine::flushStarts() {
    // start() may enable more behaviours; they start in the same flush.
    for (int guard = 0; !startQueue_.empty() && guard < 64; ++guard) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& r : queue) {
            Behaviour* b = r.get();
            // Skips behaviours that died, were queued twice or were switched off before their
            // turn. A switched-off one is queued again by behaviourRunning() when it next runs.
            if (!b || b->started_ || !b->running_) continue;
            // Set before the call, so that start() can turn its own behaviour off and on without
            // being queued again.
            b->started_ = true;
            b->start();
        }
    }
}

void Engine::behaviourRunning(Behaviour* b, bool running) {
    for (int i = 0; i < 3; ++i) {
        if (!(b->hooks_ & kListHook[i])) continue;
        if (running)
            lists_[i].add(b, i);
        else
            lists_[i].remove(b, i);
    }
    if (running && !b->started_) {
        if (b->hooks_ & kHookStart)
            startQueue_.emplace_back(b);
        else
            b->started_ = true;
    }
}

void Engine::requestDestroy(GameObject* o, float delay) {
    if (!o) return;
    // Negative infinity makes an undelayed request due at the next pass, whatever the clock says.
    // A delay counts in game time, so it stands still while timeScale is 0.
    double at = delay > 0 ? time_.time + delay : -std::numeric_limits<double>::infinity();
    pendingDestroy_.push_back({at, Ref<GameObject>(o), {}});
}

void Engine::requestDestroy(Behaviour* b, float delay) {
    if (!b) return;
    double at = delay > 0 ? time_.time + delay : -std::numeric_limits<double>::infinity();
    pendingDestroy_.push_back({at, {}, Ref<Behaviour>(b)});
}

void Engine::processDestructions() {
    // onDestroy may ask for more destructions; they happen in this same pass.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<Pending> due;
        // Due entries are moved out before anything is destroyed, because onDestroy may add to
        // pendingDestroy_. Requests still left after 64 rounds wait for the next frame.
        std::erase_if(pendingDestroy_, [&](Pending& p) {
            if (p.at > time_.time) return false;
            due.push_back(std::move(p));
            return true;
        });
        if (due.empty()) return;
        for (auto& p : due) {
            // Both references are empty if the target went earlier, for example along with its
            // parent, and the entry is then skipped.
            if (auto* o = p.object.get())
                destroyNow(o);
            else if (auto* b = p.component.get())
                destroyNow(b);
        }
    }
}

void Engine::destroyImmediate(GameObject* o) {
    destroyNow(o);
}

void Engine::destroyNow(GameObject* o) {
    if (!o || o->pendingDestroy_) return;
    if (!o->scene_) {
        log("destroy refused: " + o->path() + " is not in the scene (a prefab or an object being built)");
        return;
    }
    // Leave the hierarchy's activity first (onDisable, routines stop), then onDestroy everywhere.
    std::vector<GameObject*> all;
    auto collect = [&](auto& self, GameObject* g) -> void {
        all.push_back(g);
        g->pendingDestroy_ = true;  // marked first, so every onDisable can tell destruction from hiding
        for (auto& ch : g->children_) self(self, ch.get());
    };
    collect(collect, o);
    o->propagateActivity();
    // The tree is still whole here, so onDestroy can reach parents and children. Components that
    // never awoke get no onDestroy, and the destroying_ mark prevents a second one.
    for (GameObject* g : all)
        for (auto& c : g->components_) {
            if (c->destroying_) continue;
            c->destroying_ = true;
            if (c->awoken_) c->onDestroy();
        }
    if (GameObject* p = o->parent()) {
        auto& sib = p->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [o](auto& c) { return c.get() == o; });
        if (it != sib.end()) {
            // Taken out of the list before it is freed, so the destructor runs when the parent no
            // longer holds the entry.
            auto owned = std::move(*it);
            sib.erase(it);
        }
    } else {
        auto owned = o->scene_->release(o);
    }
}

void Engine::destroyNow(Behaviour* b) {
    if (!b || b->destroying_) return;
    GameObject* o = b->object_;
    b->stopAllRoutines();
    b->destroying_ = true;
    b->refresh();
    if (b->awoken_) b->onDestroy();
    auto& comps = o->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [b](auto& c) { return c.get() == b; });
    if (it != comps.end()) {
        auto owned = std::move(*it);
        comps.erase(it);
    }
}

bool Engine::preloadSystems(std::chrono::steady_clock::time_point until) {
    bool done = true;
    // The step is called before `done` is tested; the other way round, one unfinished system would
    // keep those after it from being stepped.
    for (auto& s : systems_) done = s->preloadStep(until) && done;
    return done;
}

void Engine::installScene(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<GameObject>> roots) {
    // The old scene is destroyed while it is still current. The queues are cleared after that,
    // which also drops requests its onDestroy calls made. Systems hear of the change once scene_
    // is replaced but before the new roots are adopted.
    scene_->destroyAll();
    pendingDestroy_.clear();
    startQueue_.clear();
    scene_ = std::move(scene);
    for (auto& s : systems_) s->sceneChanged();
    for (auto& r : roots) scene_->adopt(std::move(r));
    AssetTrim::run();
}

void Engine::applicationQuit() {
    // Targets are gathered before the first call, so a handler that adds or moves objects does not
    // upset the tree walk.
    std::vector<Behaviour*> targets;
    auto walk = [&](auto& self, GameObject* g) -> void {
        for (auto& c : g->components_)
            if (c->running_ && (c->hooks_ & kHookQuit)) targets.push_back(c.get());
        for (auto& ch : g->children_) self(self, ch.get());
    };
    for (auto& r : scene_->roots()) walk(walk, r.get());
    for (Behaviour* b : targets) b->onApplicationQuit();
}

}  // namespace engine
