#pragma once
// What a sound device implements. The audio system hands it every voice that starts,
// stops or changes volume; the device mixes them. Headless runs have none.
// Every voice belongs to a group whose volume the player sets apart from the others (music
// or effects), on top of the voice's own volume and under the master volume.

#include <cstdint>
#include <string>

#include "engine/math/Vector3.h"

namespace ember {

// The groups, in the order of AudioOutput::kGroups.
enum class AudioGroup { Music, Effects };

// One playing sound: a source's clip or one of its one-shots.
struct AudioVoice {
    std::uint64_t id = 0;
    std::string clip;
    float volume = 1;  // source volume times one-shot scale, before the master volume
    float pitch = 1;
    bool loop = false;
    Vector3 position;
    AudioGroup group = AudioGroup::Effects;  // the clip's (AudioClipLibrary)
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioVoice& voice) = 0;
    virtual void stop(std::uint64_t voiceId) = 0;
    virtual void setVolume(std::uint64_t voiceId, float volume) = 0;
    virtual void setMasterVolume(float volume) = 0;
    // 0..1, for every voice of the group, those already playing included.
    virtual void setGroupVolume(AudioGroup group, float volume) = 0;

    static constexpr int kGroups = 2;
};

}  // namespace ember
