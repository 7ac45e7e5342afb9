#pragma once
// Plays a named clip, once or looping, and one-shots on top. Playing ends by itself
// after the clip's length (from the world's AudioClipLibrary) divided by the pitch, in
// real time; a pitch of 0 holds the clip until stop(). A source plays its clip when it
// is enabled if playOnAwake, and goes silent when disabled. stop() silences the clip and
// the one-shots. A source destroyed while it plays (its scene unloaded) lets its clip and
// one-shots ring out to their end; a looping clip stops.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class AudioSource : public Component {
    EMBER_COMPONENT(AudioSource, Component)

  public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = true;
    float pitch = 1;

    float volume() const;
    // 0..1.
    void setVolume(float volume);

    void play();
    void stop();
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    // The clip (not the one-shots) is playing.
    bool isPlaying() const;
    int playingOneShots() const;

    void onEnable() override;
    void onDisable() override;

  private:
    struct Voice {
        std::uint64_t id = 0;
        double endsAt = 0;  // infinity while it holds
        float volumeScale = 1;
    };
    double endOf(const std::string& clipName, double start) const;
    void pruneOneShots();

    float volume_ = 1;
    Voice main_;
    double mainStart_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace ember
