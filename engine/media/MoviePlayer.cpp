#include "engine/media/MoviePlayer.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/media/MovieScreen.h"
#include "engine/media/MovieStream.h"

#ifndef SW_GENERATED_MOVIE_DIR
#define SW_GENERATED_MOVIE_DIR ""
#endif

namespace engine {

MoviePlayer::MoviePlayer() : screen_(std::make_unique<MovieScreen>()) {}
MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::describe(Describe<MoviePlayer>& d) {
    d.field("file", &MoviePlayer::file).field("playOnStart", &MoviePlayer::playOnStart);
    d.op("skip", &MoviePlayer::skip);
}

std::string MoviePlayer::locate(const std::string& name) {
    namespace fs = std::filesystem;
    if (fs::path(name).is_absolute()) return name;
    std::error_code ec;
    std::string generated = SW_GENERATED_MOVIE_DIR;
    if (!generated.empty() && !name.empty()) {
        std::string p = generated + "/" + name;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return Paths::content("movies/" + name);
}

bool MoviePlayer::play(const std::string& name) {
    if (stream_) stream_->stop();
    screen_->release();
    skipped_ = false;
    path_ = locate(name);
    if (name.empty()) {
        log("movie: no file named; counted as ended");
        state_ = State::Finished;
        return false;
    }
    if (!stream_) stream_ = std::make_unique<MovieStream>();
    // The sound is decoded and dropped until the audio module takes a movie's sound track.
    if (!stream_->open(path_)) {
        log("movie " + path_ + ": " + stream_->error() + "; counted as ended");
        state_ = State::Finished;
        return false;
    }
    state_ = State::Playing;
    startedAt_ = Time::unscaledTime();
    return true;
}

void MoviePlayer::skip() {
    if (state_ != State::Playing) return;
    skipped_ = true;
    finish(nullptr);
}

double MoviePlayer::time() const {
    return state_ == State::Playing ? Time::unscaledTime() - startedAt_ : 0;
}

const MovieFrame* MoviePlayer::frame() const {
    return state_ == State::Playing && stream_ ? stream_->current() : nullptr;
}

Wait MoviePlayer::untilFinished() {
    Ref<MoviePlayer> self(this);
    return waitUntil([self] { return !self || self->finished(); });
}

void MoviePlayer::start() {
    if (playOnStart && state_ == State::Idle) play(file);
}

void MoviePlayer::update() {
    if (state_ != State::Playing) return;
    double t = time();
    stream_->advance(t);
    if (stream_->ended(t)) {
        std::string err = stream_->error();
        if (!err.empty() && !stream_->current())
            finish(err.c_str());
        else if (!err.empty())
            finish(("stopped early: " + err).c_str());
        else
            finish(nullptr);
    }
}

void MoviePlayer::lateUpdate() {
    if (state_ == State::Playing) screen_->draw(stream_->current(), Screen::width(), Screen::height());
}

void MoviePlayer::onDisable() {
    // Nothing may wait for a movie on an object that has gone away.
    if (state_ == State::Playing) finish(nullptr);
}

void MoviePlayer::finish(const char* why) {
    if (why) log("movie " + path_ + ": " + why + "; counted as ended");
    if (stream_) stream_->stop();
    screen_->release();
    state_ = State::Finished;
}

}  // namespace engine
