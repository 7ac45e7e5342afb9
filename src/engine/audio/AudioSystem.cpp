/*
 * Stands between the sources and the output, numbering voices, giving each its clip's group and
 * remembering the volumes. Every call works without an output, so headless runs still hand out ids
 * and keep their settings.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundBank.h"
#include "engine/math/MathUtil.h"

namespace ember {

AudioSystem::AudioSystem(World& world) : world_(world) { SoundBank::describe(clips_); }

void AudioSystem::setOutput(std::shared_ptr<AudioOutput> output) {
    output_ = std::move(output);
    if (!output_) return;
    // A new output is brought up to the stored volumes; voices started before it was attached are
    // not replayed.
    output_->setMasterVolume(masterVolume_);
    for (int g = 0; g < AudioOutput::kGroups; ++g)
        output_->setGroupVolume(static_cast<AudioGroup>(g), groupVolumes_[g]);
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = math::clamp01(volume);
    if (output_) output_->setMasterVolume(masterVolume_);
}

void AudioSystem::setGroupVolume(AudioGroup group, float volume) {
    groupVolumes_[static_cast<int>(group)] = math::clamp01(volume);
    if (output_) output_->setGroupVolume(group, groupVolumes_[static_cast<int>(group)]);
}

std::uint64_t AudioSystem::start(AudioVoice voice) {
    // Ids count up from 1, leaving 0 for no voice, which stop() and setVolume() ignore.
    voice.id = nextVoice_++;
    // The library's group replaces whatever the caller filled in.
    voice.group = clips_.group(voice.clip);
    if (output_) output_->play(voice);
    return voice.id;
}

void AudioSystem::stop(std::uint64_t voiceId) {
    if (output_ && voiceId) output_->stop(voiceId);
}

void AudioSystem::setVolume(std::uint64_t voiceId, float volume) {
    if (output_ && voiceId) output_->setVolume(voiceId, volume);
}

}  // namespace ember
