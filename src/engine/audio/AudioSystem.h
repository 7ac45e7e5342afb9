#pragma once
// The world's audio: clip lengths and groups, the listener, the master and group volumes
// and the device output (none when headless). Sources report their voices here and it
// forwards them, each with its clip's group.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace ember {

class AudioSystem : public WorldSystem {
  public:
    // Clip lengths start as those of the program's own sounds (SoundBank), headless or not.
    explicit AudioSystem(World& world);

    AudioClipLibrary& clips() { return clips_; }
    const AudioClipLibrary& clips() const { return clips_; }

    void setOutput(std::shared_ptr<AudioOutput> output);
    AudioOutput* output() const { return output_.get(); }

    // 0..1, applied by the output on top of every voice.
    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    // 0..1, the player's volume of music or of effects.
    float groupVolume(AudioGroup group) const { return groupVolumes_[static_cast<int>(group)]; }
    void setGroupVolume(AudioGroup group, float volume);

    // The enabled listener, or nullptr.
    AudioListener* listener() const { return listener_.get(); }
    void setListener(AudioListener* listener) { listener_ = listener; }

    // Clips play in real time: they keep their pace when the game is paused or slowed.
    double now() const { return world_.time().unscaledTime(); }

    // From sources. start gives the voice its id.
    std::uint64_t start(AudioVoice voice);
    void stop(std::uint64_t voiceId);
    void setVolume(std::uint64_t voiceId, float volume);

  private:
    World& world_;
    AudioClipLibrary clips_;
    std::shared_ptr<AudioOutput> output_;
    float masterVolume_ = 1;
    float groupVolumes_[AudioOutput::kGroups] = {1, 1};
    Ref<AudioListener> listener_;
    std::uint64_t nextVoice_ = 1;
};

}  // namespace ember
