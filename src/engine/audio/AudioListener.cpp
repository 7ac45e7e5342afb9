/*
 * Makes an enabled listener the one its world's AudioSystem uses.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace ember {

EMBER_REGISTER(AudioListener)

void AudioListener::describe(Reflect<AudioListener>&) {}

void AudioListener::onEnable() {
    world().system<AudioSystem>().setListener(this);
}

void AudioListener::onDisable() {
    AudioSystem& audio = world().system<AudioSystem>();
    // If another listener has taken over since, disabling this one must not clear it.
    if (audio.listener() == this) audio.setListener(nullptr);
}

}  // namespace ember
