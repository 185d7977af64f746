/*
 * Connects the mixer to an SDL output device. open configures the device and starts it, after
 * which SDL calls back on its own thread with a buffer to fill; the destructor closes the device
 * before the subsystem it depends on.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/Mixer.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms: low enough latency for shots, safe on phones
    want.callback = &SdlAudioDevice::callback;
    // Created before the device opens because SDL needs its address as userdata; id_ stays 0 until
    // then.
    auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer, 0));
    want.userdata = device.get();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->id_ = id;
    // SDL opens devices paused, so this call starts the sound.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(id_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::setPaused(bool paused) {
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

void SdlAudioDevice::callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // len is in bytes: 512 frames of 8 bytes make 4096.
    self->mixer_.render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace engine
