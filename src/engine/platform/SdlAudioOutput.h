#pragma once
// The sound device: SDL's default audio output, stereo, fed by an AudioMixer with the
// program's synthesised sounds. Windowed runs only; headless runs have no output at all.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace ember {

class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr int kSampleRate = 48000;

    // Starts SDL's audio, opens the device and makes the sounds. Null and a message in
    // `error` when there is no device; the game then runs silent.
    static std::shared_ptr<SdlAudioOutput> open(std::string& error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void play(const AudioVoice& voice) override { mixer_->play(voice); }
    void stop(std::uint64_t voiceId) override { mixer_->stop(voiceId); }
    void setVolume(std::uint64_t voiceId, float volume) override { mixer_->setVolume(voiceId, volume); }
    void setMasterVolume(float volume) override { mixer_->setMasterVolume(volume); }
    void setGroupVolume(AudioGroup group, float volume) override { mixer_->setGroupVolume(group, volume); }

    const AudioMixer& mixer() const { return *mixer_; }
    // The driver SDL chose ("pulseaudio", "alsa", "disk"...).
    std::string driver() const;

  private:
    SdlAudioOutput() = default;
    static void callback(void* self, std::uint8_t* stream, int bytes);

    std::unique_ptr<AudioMixer> mixer_;
    std::uint32_t device_ = 0;
};

}  // namespace ember
