#pragma once
// Mixes the voices the audio system starts, stops and turns up or down into stereo
// samples. The game thread calls the AudioOutput side; the device's audio thread calls
// mix(). Between them is one short lock the game thread takes to queue a command and the
// audio thread only tries (never waits for): a command it misses is taken at the next
// buffer, a few milliseconds later, and nothing is lost.
// Volume changes (of a voice, a group or the master) and stops ramp over a few
// milliseconds, so they do not click. Pitch
// changes the playback speed (and so the length, as sources expect); a pitch of 0 holds the
// voice silent until it is stopped. The sum is clamped to -1..1, so loud moments flatten
// instead of wrapping round.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SoundBank.h"

namespace ember {

class AudioMixer : public AudioOutput {
  public:
    // At most `maxVoices` play at once; a new voice beyond them replaces the oldest one-shot.
    AudioMixer(std::shared_ptr<SoundBank> bank, int maxVoices = 48);

    void play(const AudioVoice& voice) override;
    void stop(std::uint64_t voiceId) override;
    void setVolume(std::uint64_t voiceId, float volume) override;
    void setMasterVolume(float volume) override;
    void setGroupVolume(AudioGroup group, float volume) override;

    // Audio thread: `frames` interleaved stereo frames at the bank's rate.
    void mix(float* out, int frames);

    int sampleRate() const { return bank_->sampleRate(); }
    // Voices playing after the last mix.
    int playingVoices() const { return playing_.load(std::memory_order_relaxed); }

  private:
    struct Command {
        enum class Kind { Play, Stop, Volume, Master, Group } kind;
        std::uint64_t id = 0;  // the group's index for Group
        std::shared_ptr<const AudioClipData> clip;
        float volume = 1, pitch = 1;
        bool loop = false;
        AudioGroup group = AudioGroup::Effects;
    };
    struct Voice {
        std::uint64_t id = 0;
        std::shared_ptr<const AudioClipData> clip;
        double position = 0, step = 1;
        float gain = 0, target = 0;
        bool loop = false, stopping = false;
        int group = 0;
    };
    void push(Command c);
    void apply(Command& c);

    std::shared_ptr<SoundBank> bank_;  // game thread only
    const std::size_t maxVoices_;
    const float ramp_;  // gain change per frame

    std::mutex mutex_;
    std::vector<Command> pending_;  // under mutex_

    // Audio thread only.
    std::vector<Command> taken_;
    std::vector<Voice> voices_;
    float master_ = 1, masterTarget_ = 1;
    float group_[kGroups] = {1, 1}, groupTarget_[kGroups] = {1, 1};
    std::atomic<int> playing_{0};
};

}  // namespace ember
