#include "engine/media/MovieStream.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {

MovieStream::MovieStream(size_t queueLength) : capacity_(queueLength < 1 ? 1 : queueLength) {}

MovieStream::~MovieStream() {
    stop();
}

bool MovieStream::open(const std::string& path, bool withSound) {
    stop();
    std::lock_guard lock(mutex_);
    queue_.clear();
    current_.reset();
    info_ = {};
    sound_.clear();
    error_.clear();
    stop_ = false;
    done_ = true;
    waits_ = 0;
    std::error_code ec;
    if (path.empty())
        error_ = "no file named";
    else if (!std::filesystem::is_regular_file(path, ec))
        error_ = "no such file";
    if (!error_.empty()) return false;
    done_ = false;
    worker_ = std::thread([this, path, withSound] { run(path, withSound); });
    return true;
}

void MovieStream::run(const std::string& path, bool withSound) {
    if (openOnWorker(path, withSound)) decodeOnWorker();
    // Let the file and the module go here rather than on the main thread, before anyone can see
    // the end: whoever waits for it finds the module closed.
    decoder_.close();
    std::lock_guard lock(mutex_);
    if (error_.empty()) error_ = decoder_.error();
    done_ = true;
    frameReady_.notify_one();
}

bool MovieStream::openOnWorker(const std::string& path, bool withSound) {
    bool ok = decoder_.open(path);
    std::vector<int16_t> pcm;
    if (ok && withSound && decoder_.info().hasAudio) {
        // A splash-length sound track is read whole, by a second decoder (the first keeps its
        // place at the first picture), and played as one clip from the first picture on.
        MovieDecoder track;
        std::vector<float> sound;
        if (track.open(path) && track.readSoundTrack(sound)) {
            pcm.resize(sound.size());
            for (size_t i = 0; i < sound.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(std::clamp(sound[i], -1.0f, 1.0f) * 32767.0f));
        }
    }
    std::lock_guard lock(mutex_);
    info_ = decoder_.info();
    sound_ = std::move(pcm);
    return ok && !stop_;
}

void MovieStream::decodeOnWorker() {
    for (;;) {
        std::unique_ptr<MovieFrame> frame;
        {
            std::unique_lock lock(mutex_);
            spaceFree_.wait(lock, [&] { return stop_ || queue_.size() < capacity_; });
            if (stop_) return;
            if (!spare_.empty()) {
                frame = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (!frame) frame = std::make_unique<MovieFrame>();
        bool more = decoder_.next(*frame);
        std::lock_guard lock(mutex_);
        if (stop_ || !more) return;  // stopped while decoding: the picture is not wanted
        queue_.push_back(std::move(frame));
        frameReady_.notify_one();
    }
}

MovieInfo MovieStream::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

bool MovieStream::ready() const {
    std::lock_guard lock(mutex_);
    return done_ || current_ || !queue_.empty();
}

std::vector<int16_t> MovieStream::takeSound() {
    std::lock_guard lock(mutex_);
    return std::move(sound_);
}

const MovieFrame* MovieStream::advance(double t) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            if (queue_.front()->time > t) break;
            if (current_) spare_.push_back(std::move(current_));
            current_ = std::move(queue_.front());
            queue_.pop_front();
            spaceFree_.notify_one();
            continue;
        }
        if (done_) break;
        // The next picture's time is known only once it is decoded; it is due if the one on
        // screen has run out.
        double nextDue = current_ ? current_->time + current_->duration : 0;
        if (nextDue > t) break;
        ++waits_;
        frameReady_.wait(lock, [&] { return done_ || !queue_.empty(); });
    }
    return current_.get();
}

bool MovieStream::ended(double t) const {
    std::lock_guard lock(mutex_);
    if (!done_ || !queue_.empty()) return false;
    return !current_ || t >= current_->time + current_->duration;
}

void MovieStream::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
        spaceFree_.notify_one();
    }
    // An open under way cannot be cut short; the worker leaves as soon as it returns.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    done_ = true;
}

std::string MovieStream::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace engine
