/*
 * Hands this component to the audio system when it is enabled and takes it back when disabled;
 * only enabling can create that system.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Describe.h"

namespace engine {

void AudioListener::describe(Describe<AudioListener>&) {}

void AudioListener::onEnable() {
    AudioSystem::get().listenerEnabled(this, true);
}

void AudioListener::onDisable() {
    if (auto* a = AudioSystem::find()) a->listenerEnabled(this, false);
}

}  // namespace engine
