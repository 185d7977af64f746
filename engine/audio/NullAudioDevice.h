#pragma once
// A device with a virtual clock: each advance() mixes that many seconds of output on the
// calling thread and throws it away, or keeps it when capturing (tests read the exact samples).

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

class NullAudioDevice : public AudioDevice {
  public:
    explicit NullAudioDevice(Mixer& mixer);

    bool isVirtual() const override { return true; }
    void advance(double realSeconds) override;
    void setPaused(bool paused) override { paused_ = paused; }
    void renderFrames(int frames);  // exactly this many frames

    void setCapture(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }  // interleaved L, R
    void clearCapture() { captured_.clear(); }

  private:
    Mixer& mixer_;
    std::vector<float> block_;
    std::vector<float> captured_;
    double owed_ = 0;  // fractional frames carried to the next advance
    bool paused_ = false;
    bool capture_ = false;
};

}  // namespace engine
