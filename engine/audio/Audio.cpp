/*
 * Registers the audio components by name and puts one audio system into an engine.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Describe.h"
#include "engine/core/Engine.h"

namespace engine {

void registerAudioTypes() {
    registerType<AudioSource>("AudioSource");
    registerType<AudioListener>("AudioListener");
}

AudioSystem& installAudio(Engine& engine, bool useDevice) {
    // The first call settles the output; later calls get the same system whatever useDevice says.
    if (auto* existing = engine.system<AudioSystem>()) return *existing;
    return engine.addSystem<AudioSystem>(useDevice ? AudioSystem::Output::Device : AudioSystem::Output::Null);
}

}  // namespace engine
