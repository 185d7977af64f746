// The entry points of the movie decoding module (libswmovie.so); nothing else is exported.
#include "engine/media/FfmpegMovieCodec.h"

extern "C" {

__attribute__((visibility("default"))) int swMovieCodecAbi() {
    return engine::kMovieCodecAbi;
}

__attribute__((visibility("default"))) engine::MovieCodec* swMovieCodecCreate() {
    return new engine::FfmpegMovieCodec();
}
}
