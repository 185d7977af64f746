/*
 * Fans each logged line out to stderr, an optional file, a bounded in-memory record and the
 * registered sinks. The state is one process-wide object, and each function here that touches it
 * holds its mutex while doing so. log() copies the sink table under that lock and calls the copies
 * after releasing it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<std::string> kept;
    std::FILE* file = nullptr;
    bool echo = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};

// Built on the first call, so logging also works while other globals are still being initialised.
LogState& state() {
    static LogState s;
    return s;
}

constexpr size_t kKeptLines = 10000;

}  // namespace

void log(std::string_view text) {
    auto& s = state();
    std::map<int, Log::Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The precision argument bounds the print, since a string_view need not end in a null
        // character.
        if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        if (s.file) {
            std::fprintf(s.file, "%.*s\n", static_cast<int>(text.size()), text.data());
            // Flushed per line so that lines already logged survive a crash.
            std::fflush(s.file);
        }
        s.kept.emplace_back(text);
        if (s.kept.size() > kKeptLines) s.kept.pop_front();
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& [id, sink] : sinks) sink(text);
}

namespace Log {

bool openFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves no log file at all.
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void setEcho(bool toStderr) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

bool contains(std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& line : s.kept)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> lines() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.kept.begin(), s.kept.end()};
}

void clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.kept.clear();
}

int addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused, so a stale id cannot remove a newer sink.
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

}  // namespace Log
}  // namespace engine
