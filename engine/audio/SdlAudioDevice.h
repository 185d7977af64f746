#pragma once
// The sound card through SDL2: 48 kHz stereo float, SDL converting if the hardware differs.
// The callback only calls Mixer::render.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;

class SdlAudioDevice : public AudioDevice {
  public:
    // Null with the reason when no device can be opened.
    static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer, std::string& error);
    ~SdlAudioDevice() override;

    bool isVirtual() const override { return false; }
    void setPaused(bool paused) override;

  private:
    SdlAudioDevice(Mixer& mixer, uint32_t id) : mixer_(mixer), id_(id) {}
    static void callback(void* user, uint8_t* stream, int len);

    Mixer& mixer_;
    uint32_t id_;
};

}  // namespace engine
