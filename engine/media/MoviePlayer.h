#pragma once
// Full-screen movie playback as a component. Paced by the engine's unscaled clock, so a paused
// game (time scale 0) does not freeze the movie and a headless run with a fixed frame length
// plays it the same every time. Opening and decoding run on a worker (MovieStream): play() costs
// the frame a look at the file. In a window the movie's clock (and its sound) starts in the frame
// its first picture is there, so the picture at movie time t does not depend on how long the open
// took; until then the screen is black, the movie counts as playing and a skip ends it. Where
// frames have a set length (Time::realTime() false) the clock starts at play() and the first
// frame waits for the picture, as the frames of such a run always do for a picture that is due.
//
//   auto* movie = gameObject().addComponent<engine::MoviePlayer>();
//   movie->play("brindlesplash.mp4");
//   co_await movie->untilFinished();   // ended, skipped, failed to open, or the player is gone
//
// No name or a missing file: one log line, and play() returns false with the movie ended. A file
// that turns out not to play (not a movie, no decoding module): one log line from the worker's
// answer, and the movie counts as ended within a frame or two of it.

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/media/MovieFrame.h"

namespace engine {

class MovieStream;
class MovieScreen;

class MoviePlayer : public Behaviour {
  public:
    // Content fields: the movie to play when the component starts, if playOnStart.
    std::string file;
    bool playOnStart = false;

    MoviePlayer();
    ~MoviePlayer() override;
    static void describe(Describe<MoviePlayer>& d);

    // Starts `name` (see locate()) from its first picture, replacing whatever was playing.
    // False when there is nothing to play: logged, and finished() is already true.
    bool play(const std::string& name);
    void skip();  // ends the movie now (a touch, the back key); nothing if none is playing

    bool isPlaying() const { return state_ == State::Playing; }
    bool finished() const { return state_ == State::Finished; }
    bool wasSkipped() const { return skipped_; }
    double time() const;              // seconds into the movie; 0 while its clock waits
    const MovieFrame* frame() const;  // the picture on screen; null before the first and once finished

    // For a routine: resumes once the movie has finished or the player was destroyed.
    Wait untilFinished();

    // Where a movie name is found: an absolute path as it is; otherwise the movies the build
    // generated, then the content folder's "movies/". Returns the first that exists, or the
    // content path when none does (so the log names where it was looked for).
    static std::string locate(const std::string& name);

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

  private:
    enum class State { Idle, Playing, Finished };
    void finish(const char* why);

    void startSound();
    std::unique_ptr<MovieStream> stream_;
    Ref<AudioSource> sound_;
    std::unique_ptr<MovieScreen> screen_;
    std::string path_;
    State state_ = State::Idle;
    double startedAt_ = 0;
    bool clockRunning_ = false;  // startedAt_ holds (in a window: the first picture has come)
    bool skipped_ = false;
};

}  // namespace engine
