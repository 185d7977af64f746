#pragma once
// Entry points of the audio module for the application.

namespace engine {

class AudioSystem;
class Engine;

// Makes AudioSource and AudioListener known to content.
void registerAudioTypes();

// Installs audio into the engine: the sound card when `useDevice` (windowed runs; falls back to
// the null device with a log line), else the null device on the frame loop's virtual clock.
AudioSystem& installAudio(Engine& engine, bool useDevice);

}  // namespace engine
