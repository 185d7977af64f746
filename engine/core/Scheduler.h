#pragma once
// Runs the routines: starts them, resumes each when what it waits for has come, stops them.
// Timer waits sit in heaps, so thousands of waiting routines cost little per frame.

#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    ~Scheduler();

    RoutineHandle start(Routine routine, Behaviour* owner);  // runs it up to its first wait
    void stop(RoutineHandle h);
    void stopOwner(Behaviour* owner);  // every routine of this behaviour, nested ones included
    bool isRunning(RoutineHandle h) const;
    size_t count() const { return entries_.size(); }

    void runFrame(double gameTime, double realTime);  // resume game, real, next-frame and until waits
    void runFixedStep();                              // resume routines waiting for a physics step
    void clear();                                     // stop everything

  private:
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        bool running = false;
        bool stopped = false;
    };
    using Timed = std::pair<double, uint64_t>;
    using Heap = std::priority_queue<Timed, std::vector<Timed>, std::greater<>>;

    void resume(uint64_t id);
    void enqueue(uint64_t id, Entry& e);
    void finish(uint64_t id);

    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, Entry> entries_;
    Heap gameHeap_, realHeap_;
    std::vector<uint64_t> nextFrame_, fixedStep_, until_;
    std::unordered_map<Behaviour*, std::vector<uint64_t>> byOwner_;
};

}  // namespace engine
