#include "engine/media/MovieStream.h"

namespace engine {

MovieStream::MovieStream(size_t queueLength) : capacity_(queueLength < 1 ? 1 : queueLength) {}

MovieStream::~MovieStream() {
    stop();
}

bool MovieStream::open(const std::string& path, MovieDecoder::AudioSink audio) {
    stop();
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        current_.reset();
        decodeError_.clear();
        stop_ = false;
        done_ = true;
        waits_ = 0;
    }
    if (!decoder_.open(path)) {
        openError_ = decoder_.error();
        return false;
    }
    openError_.clear();
    decoder_.setAudioSink(std::move(audio));
    done_ = false;
    worker_ = std::thread([this] { run(); });
    return true;
}

void MovieStream::run() {
    for (;;) {
        std::unique_ptr<MovieFrame> frame;
        {
            std::unique_lock lock(mutex_);
            spaceFree_.wait(lock, [&] { return stop_ || queue_.size() < capacity_; });
            if (stop_) break;
            if (!spare_.empty()) {
                frame = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (!frame) frame = std::make_unique<MovieFrame>();
        bool more = decoder_.next(*frame);
        std::lock_guard lock(mutex_);
        if (stop_) break;  // stopped while decoding: the picture is not wanted
        if (!more) {
            decodeError_ = decoder_.error();
            break;
        }
        queue_.push_back(std::move(frame));
        frameReady_.notify_one();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    frameReady_.notify_one();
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
    if (worker_.joinable()) worker_.join();
    // Nothing more is decoded: the file and the decoding module go until the next open().
    decoder_.close();
    std::lock_guard lock(mutex_);
    done_ = true;
}

std::string MovieStream::error() const {
    std::lock_guard lock(mutex_);
    return openError_.empty() ? decodeError_ : openError_;
}

}  // namespace engine
