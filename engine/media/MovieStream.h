#pragma once
// A movie opened and decoded ahead on a worker thread into a small bounded queue of frames, read
// on the main thread against a clock the caller supplies.
//
// open() costs the caller only a look at the file: loading the decoding module, FFmpeg's open
// and the sound track all happen on the worker, which then decodes pictures. ready() says when
// the first picture (or the end: a file that would not open counts as ended) is there to take,
// so a caller that must not stall starts its clock then.
//
// advance(t) shows the newest picture whose time has come. It waits only when the next picture
// is already due and the worker has not finished it yet, so the picture shown at movie time t is
// always the same whatever the machine's speed: headless runs with a fixed frame length see the
// same frames as a real-time run, and a slow device plays late rather than skipping ahead.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/media/MovieDecoder.h"

namespace engine {

class MovieStream {
  public:
    explicit MovieStream(size_t queueLength = 3);
    ~MovieStream();  // stops the worker (waiting for an open under way to finish)
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    // Starts the worker on `path`. False only for what is known at once (no name, no such
    // file): error() says why. With `withSound`, the worker reads the whole sound track before
    // the first picture, for takeSound().
    bool open(const std::string& path, bool withSound = false);
    MovieInfo info() const;  // empty until the worker has opened the file
    // The first picture is queued, or decoding has ended (error() tells whether it failed).
    bool ready() const;
    // The sound track as interleaved 16-bit stereo at MovieDecoder::kAudioRate, once ready();
    // empty when there is none or it was taken already.
    std::vector<int16_t> takeSound();

    const MovieFrame* advance(double t);  // null until the first picture is due
    const MovieFrame* current() const { return current_.get(); }
    // Every picture has been shown for its full duration by movie time t.
    bool ended(double t) const;
    void stop();  // the worker ends; nothing more will be shown

    // Why decoding stopped, once it has; empty for a clean end of file.
    std::string error() const;
    int64_t waits() const { return waits_; }  // times advance() had to wait for the worker

  private:
    void run(const std::string& path, bool withSound);
    bool openOnWorker(const std::string& path, bool withSound);
    void decodeOnWorker();

    MovieDecoder decoder_;  // the worker's alone while it runs
    size_t capacity_;
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable frameReady_;  // worker -> main: a frame was queued or decoding ended
    std::condition_variable spaceFree_;   // main -> worker: a slot was freed or stop was asked
    std::deque<std::unique_ptr<MovieFrame>> queue_;
    std::vector<std::unique_ptr<MovieFrame>> spare_;  // buffers handed back for reuse
    std::unique_ptr<MovieFrame> current_;             // the main thread's alone
    MovieInfo info_;
    std::vector<int16_t> sound_;
    std::string error_;
    bool done_ = true;  // the worker has produced its last frame (or never ran)
    bool stop_ = false;
    int64_t waits_ = 0;
};

}  // namespace engine
