#pragma once
// What a sound device implements. The audio system hands it every voice that starts,
// stops or changes volume; the device mixes them. Headless runs have none.

#include <cstdint>
#include <string>

#include "engine/math/Vector3.h"

namespace ember {

// One playing sound: a source's clip or one of its one-shots.
struct AudioVoice {
    std::uint64_t id = 0;
    std::string clip;
    float volume = 1;  // source volume times one-shot scale, before the master volume
    float pitch = 1;
    bool loop = false;
    Vector3 position;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioVoice& voice) = 0;
    virtual void stop(std::uint64_t voiceId) = 0;
    virtual void setVolume(std::uint64_t voiceId, float volume) = 0;
    virtual void setMasterVolume(float volume) = 0;
};

}  // namespace ember
