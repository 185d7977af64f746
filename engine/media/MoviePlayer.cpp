#include "engine/media/MoviePlayer.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Describe.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/media/MovieDecoder.h"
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
    if (auto* s = sound_.get()) s->stop();
    screen_->release();
    skipped_ = false;
    clockRunning_ = false;
    path_ = locate(name);
    if (name.empty()) {
        log("movie: no file named; counted as ended");
        state_ = State::Finished;
        return false;
    }
    if (!stream_) stream_ = std::make_unique<MovieStream>();
    if (!stream_->open(path_, true)) {
        log("movie " + path_ + ": " + stream_->error() + "; counted as ended");
        state_ = State::Finished;
        return false;
    }
    state_ = State::Playing;
    // In a window the movie's clock waits for the first picture, so that no frame waits for the
    // open. Where frames have a set length a wait is seen by no one: the movie runs from here
    // and the first frame waits for its picture, so every such run sees the same frames.
    clockRunning_ = !Time::realTime();
    startedAt_ = Time::unscaledTime();
    return true;
}

void MoviePlayer::skip() {
    if (state_ != State::Playing) return;
    // How long it was watched: start-up figures leave that out.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", time());
    log("movie " + std::filesystem::path(path_).filename().string() + " skipped at " + seconds + " s");
    skipped_ = true;
    finish(nullptr);
}

double MoviePlayer::time() const {
    return state_ == State::Playing && clockRunning_ ? Time::unscaledTime() - startedAt_ : 0;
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
    if (!clockRunning_) {
        if (!stream_->ready()) return;  // still opening: nothing to show yet, and no time passes
        clockRunning_ = true;
        startedAt_ = Time::unscaledTime();
    }
    double t = time();
    bool first = !stream_->current();
    stream_->advance(t);
    if (first && stream_->current()) startSound();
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

void MoviePlayer::startSound() {
    // The sound track, read whole on the worker, starts with the first picture.
    std::vector<int16_t> pcm = stream_->takeSound();
    if (pcm.empty()) return;
    auto clip = std::make_shared<AudioClip>(path_, MovieDecoder::kAudioChannels, MovieDecoder::kAudioRate,
                                            std::move(pcm));
    auto* source = getComponent<AudioSource>();
    if (!source) source = gameObject().addComponent<AudioSource>();
    source->loop = false;
    source->setClip(clip);
    source->play();
    sound_ = source;
}

void MoviePlayer::finish(const char* why) {
    if (why) log("movie " + path_ + ": " + why + "; counted as ended");
    if (auto* s = sound_.get()) s->stop();
    if (stream_) stream_->stop();
    screen_->release();
    state_ = State::Finished;
}

}  // namespace engine
