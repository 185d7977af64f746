#pragma once
// A movie decoded ahead on a worker thread into a small bounded queue of frames, read on the
// main thread against a clock the caller supplies.
//
// advance(t) shows the newest picture whose time has come. It waits only when the next picture
// is already due and the worker has not finished it yet, so the picture shown at movie time t is
// always the same whatever the machine's speed: headless runs with a fixed frame length see the
// same frames as a real-time run, and a slow device plays late rather than skipping ahead.

#include <condition_variable>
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
    ~MovieStream();  // stops the worker
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    // Opens the file here (its header and codecs) and starts decoding on the worker.
    // False: error() says why. `audio` receives the sound on the worker thread, if given.
    bool open(const std::string& path, MovieDecoder::AudioSink audio = {});
    const MovieInfo& info() const { return decoder_.info(); }

    const MovieFrame* advance(double t);  // null until the first picture is due
    const MovieFrame* current() const { return current_.get(); }
    // Every picture has been shown for its full duration by movie time t.
    bool ended(double t) const;
    void stop();  // the worker ends; nothing more will be shown

    // Why decoding stopped, once it has; empty for a clean end of file.
    std::string error() const;
    int64_t waits() const { return waits_; }  // times advance() had to wait for the worker

  private:
    void run();

    MovieDecoder decoder_;
    size_t capacity_;
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable frameReady_;  // worker -> main: a frame was queued or decoding ended
    std::condition_variable spaceFree_;   // main -> worker: a slot was freed or stop was asked
    std::deque<std::unique_ptr<MovieFrame>> queue_;
    std::vector<std::unique_ptr<MovieFrame>> spare_;  // buffers handed back for reuse
    std::unique_ptr<MovieFrame> current_;
    std::string openError_;
    std::string decodeError_;
    bool done_ = true;  // the worker has produced its last frame (or never ran)
    bool stop_ = false;
    int64_t waits_ = 0;
};

}  // namespace engine
