/*
 * Forwards movie calls to a codec made by a shared module, keeping its own copy of the info, error
 * and counts so that they can still be read after the codec and then the module are dropped.
 */
#include "engine/media/MovieDecoder.h"

#include "engine/core/Log.h"
#include "engine/media/MovieModule.h"

namespace engine {

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() {
    close();
}

bool MovieDecoder::open(const std::string& path) {
    // Has to come before the resets below: closing copies the old codec's error and counts into
    // these fields, and they would otherwise pass for the new movie's.
    close();
    info_ = {};
    error_.clear();
    pictures_ = badPackets_ = audioFrames_ = 0;
    module_ = MovieModule::acquire(error_);
    if (!module_) return false;
    codec_ = module_->create();
    codec_->setAudioSink(audioSink_);
    bool ok = codec_->open(path);
    info_ = codec_->info();
    if (!ok) {
        error_ = codec_->error();
        close();
        return false;
    }
    if (!codec_->notice().empty()) log("movie " + path + ": " + codec_->notice());
    return true;
}

void MovieDecoder::close() {
    if (codec_) {
        // An error already stored is kept, such as the one open() copies just before it closes.
        if (error_.empty()) error_ = codec_->error();
        pictures_ = codec_->picturesDecoded();
        badPackets_ = codec_->badPackets();
        audioFrames_ = codec_->audioFramesDecoded();
    }
    // Whatever the codec made (its sound sink's copy included) goes before its code does.
    codec_.reset();
    module_.reset();
}

void MovieDecoder::setAudioSink(AudioSink sink) {
    audioSink_ = std::move(sink);
    if (codec_) codec_->setAudioSink(audioSink_);
}

bool MovieDecoder::next(MovieFrame& frame) {
    return codec_ && codec_->next(frame);
}

bool MovieDecoder::readSoundTrack(std::vector<float>& interleavedStereo) {
    return codec_ && codec_->readSoundTrack(interleavedStereo);
}

const std::string& MovieDecoder::error() const {
    return codec_ ? codec_->error() : error_;
}

}  // namespace engine
