#pragma once
// The movie decoding module: loaded from next to the executable when a movie is opened, and
// closed when the last decoder using it lets go, so the decoding libraries (and every codec they
// pull in) are mapped only while a movie plays.

#include <memory>
#include <string>

#include "engine/media/MovieCodec.h"

namespace engine {

class MovieModule {
  public:
    ~MovieModule();  // closes the module: every codec made by it must be gone
    MovieModule(const MovieModule&) = delete;
    MovieModule& operator=(const MovieModule&) = delete;

    // The module, loaded if no one holds it yet; null with `error` saying why when it is missing
    // or unfit.
    static std::shared_ptr<MovieModule> acquire(std::string& error);
    static bool loaded();  // someone holds the module now
    // Tests point this at a file that is missing or is not the module; empty: the normal search.
    static void setPathForTests(std::string path);

    std::unique_ptr<MovieCodec> create() const;

  private:
    MovieModule(void* handle, SwMovieCodecCreateFn create) : handle_(handle), create_(create) {}
    void* handle_;
    SwMovieCodecCreateFn create_;
};

}  // namespace engine
