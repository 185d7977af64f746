#pragma once
// Where the mix goes: the sound card (SdlAudioDevice) or nowhere, on a clock the frame loop
// drives (NullAudioDevice, for headless runs, tests and a machine without sound).

namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual bool isVirtual() const = 0;
    // The null device renders this much output now; a real device ignores it.
    virtual void advance(double /*realSeconds*/) {}
    // A paused device renders nothing and its clock stands still (app in the background).
    virtual void setPaused(bool paused) = 0;
};

}  // namespace engine
