/*
 * Drives coroutines from one wait to the next: start stores a routine under a new id and resumes
 * it at once, and resume files the id in the queue that matches the wait it suspended on. runFrame
 * and runFixedStep take the due ids out of those queues and resume them. The queues hold ids, not
 * handles, so a stopped routine may stay queued: ids only count up, and resume ignores one that
 * has no entry.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scheduler::~Scheduler() {
    clear();
}

RoutineHandle Scheduler::start(Routine routine, Behaviour* owner) {
    auto h = routine.release();
    if (!h) return {};
    uint64_t id = nextId_++;
    h.promise().owner = owner;
    entries_.emplace(id, Entry{h, owner});
    if (owner) {
        auto& list = byOwner_[owner];
        // finish and stop leave byOwner_ as it is, so ids of ended routines are dropped here, or
        // the list of a long-lived owner would grow with every start.
        std::erase_if(list, [this](uint64_t r) { return !entries_.count(r); });
        list.push_back(id);
    }
    resume(id);
    return RoutineHandle{id};
}

void Scheduler::stop(RoutineHandle rh) {
    auto it = entries_.find(rh.id);
    if (it == entries_.end()) return;
    // A routine may stop itself, and its frame cannot be destroyed while it executes, so it is
    // only marked and resume finishes it.
    if (it->second.running) {
        it->second.stopped = true;  // destroyed once it suspends
        return;
    }
    it->second.handle.destroy();
    entries_.erase(it);
}

void Scheduler::stopOwner(Behaviour* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    // The list is taken out first because destroying a frame runs destructors, which may start or
    // stop routines and change byOwner_.
    auto ids = std::move(it->second);
    byOwner_.erase(it);
    for (uint64_t id : ids) stop(RoutineHandle{id});
}

bool Scheduler::isRunning(RoutineHandle rh) const {
    auto it = entries_.find(rh.id);
    return it != entries_.end() && !it->second.stopped;
}

void Scheduler::finish(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.handle.destroy();
    entries_.erase(it);
}

void Scheduler::resume(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopped) return;
    Entry& e = it->second;
    auto h = e.handle;
    e.running = true;
    // Reset so that the kind of the previous wait cannot file the routine again; an awaitable that
    // sets no kind leaves None.
    h.promise().kind = WaitKind::None;
    h.resume();
    // The entry may have moved buckets but not address: unordered_map keeps element addresses.
    e.running = false;
    if (h.done() || e.stopped) {
        if (auto err = h.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                log(std::string("routine stopped by an error: ") + ex.what() +
                    (e.owner ? " (on " + e.owner->gameObject().path() + ")" : ""));
            } catch (...) {
                log("routine stopped by an unknown error");
            }
        }
        finish(id);
        return;
    }
    enqueue(id, e);
}

void Scheduler::enqueue(uint64_t id, Entry& e) {
    auto& p = e.handle.promise();
    switch (p.kind) {
        case WaitKind::GameTime:
            gameHeap_.push({p.until, id});
            break;
        case WaitKind::RealTime:
            realHeap_.push({p.until, id});
            break;
        case WaitKind::FixedStep:
            fixedStep_.push_back(id);
            break;
        case WaitKind::Until:
            until_.push_back(id);
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            nextFrame_.push_back(id);
            break;  // a foreign awaitable: try next frame
    }
}

void Scheduler::runFrame(double gameTime, double realTime) {
    // Collect what is due first: a routine that waits again now resumes next frame at the
    // earliest, so a zero wait in a loop cannot spin within one frame.
    std::vector<uint64_t> due = std::move(nextFrame_);
    nextFrame_.clear();
    // Equal times come out in id order: at gameTime 2.0 the waits (1.5, 7), (2.0, 3) and (2.0, 5)
    // give 7, 3, 5, while (2.5, 4) stays.
    while (!gameHeap_.empty() && gameHeap_.top().first <= gameTime) {
        due.push_back(gameHeap_.top().second);
        gameHeap_.pop();
    }
    while (!realHeap_.empty() && realHeap_.top().first <= realTime) {
        due.push_back(realHeap_.top().second);
        realHeap_.pop();
    }
    std::vector<uint64_t> waiting = std::move(until_);
    until_.clear();
    // Predicates are tested before any routine resumes, so a condition that a routine makes true
    // in this frame is seen in the next one.
    for (uint64_t id : waiting) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        auto& pred = it->second.handle.promise().predicate;
        if (!pred || pred())
            due.push_back(id);
        else
            until_.push_back(id);
    }
    for (uint64_t id : due) resume(id);
}

void Scheduler::runFixedStep() {
    std::vector<uint64_t> due = std::move(fixedStep_);
    fixedStep_.clear();
    for (uint64_t id : due) resume(id);
}

void Scheduler::clear() {
    // Entries leave the map before their frames are destroyed, so a destructor that calls stop
    // finds no entry and cannot destroy a handle twice.
    auto entries = std::move(entries_);
    entries_.clear();
    byOwner_.clear();
    for (auto& [id, e] : entries) e.handle.destroy();
    gameHeap_ = {};
    realHeap_ = {};
    nextFrame_.clear();
    fixedStep_.clear();
    until_.clear();
}

}  // namespace engine
