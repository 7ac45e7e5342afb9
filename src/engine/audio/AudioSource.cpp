/*
 * Starts and stops voices through the world's AudioSystem and works out from the clock when each
 * will end. Nothing reports back from the device: a voice counts as playing while now() is before
 * its endsAt, so the answers are the same with no output. main_ holds the clip's voice, with id 0
 * meaning none, and oneShots_ holds the overlapping ones until they are pruned or stopped.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(AudioSource)

void AudioSource::describe(Reflect<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume_, &AudioSource::setVolume, within(0, 1))
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("pitch", &AudioSource::pitch)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("setVolume", &AudioSource::setVolume);
}

// A 0.8 second clip at pitch 2 ends 0.4 seconds after its start; a negative pitch counts by its
// size. The pitch is read once, so changing it later does not move the end of a voice already
// started.
double AudioSource::endOf(const std::string& clipName, double start) const {
    const float speed = std::fabs(pitch);
    if (speed < 1e-6f) return std::numeric_limits<double>::infinity();
    return start + world().system<AudioSystem>().clips().length(clipName) / speed;
}

float AudioSource::volume() const {
    return math::clamp01(volume_);
}

void AudioSource::setVolume(float volume) {
    volume_ = math::clamp01(volume);
    AudioSystem& audio = world().system<AudioSystem>();
    if (isPlaying()) audio.setVolume(main_.id, volume_);
    pruneOneShots();
    // Each one-shot keeps its own scale: source volume 0.5 with scale 0.6 gives 0.3.
    for (const Voice& v : oneShots_) audio.setVolume(v.id, volume_ * v.volumeScale);
}

void AudioSource::play() {
    if (clip.empty()) {
        Log::warning("AudioSource on " + gameObject().path() + " has no clip to play");
        return;
    }
    AudioSystem& audio = world().system<AudioSystem>();
    // The previous voice is stopped first, since its id is about to be overwritten and nothing
    // could stop it afterwards.
    if (main_.id) audio.stop(main_.id);
    mainStart_ = audio.now();
    // The id of 0 is a placeholder; AudioSystem::start assigns the real one and returns it.
    AudioVoice v{0, clip, volume(), pitch, loop, transform().position()};
    main_.id = audio.start(v);
    main_.endsAt = endOf(clip, mainStart_);
}

void AudioSource::stop() {
    AudioSystem& audio = world().system<AudioSystem>();
    if (main_.id) audio.stop(main_.id);
    main_ = {};
    for (const Voice& v : oneShots_) audio.stop(v.id);
    oneShots_.clear();
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) {
        Log::warning("AudioSource on " + gameObject().path() + ": one-shot without a clip");
        return;
    }
    pruneOneShots();
    AudioSystem& audio = world().system<AudioSystem>();
    // Only negative scales are cut off, so a scale above 1 can lift a one-shot over the source's
    // volume.
    const float scale = std::max(0.0f, volumeScale);
    AudioVoice v{0, clipName, volume() * scale, pitch, false, transform().position()};
    Voice voice;
    voice.id = audio.start(v);
    voice.endsAt = endOf(clipName, audio.now());
    voice.volumeScale = scale;
    oneShots_.push_back(voice);
}

bool AudioSource::isPlaying() const {
    if (!main_.id) return false;
    // Looping is read live: switching it off ends a clip that has passed its length.
    if (loop) return true;
    return world().system<AudioSystem>().now() < main_.endsAt;
}

int AudioSource::playingOneShots() const {
    const double now = world().system<AudioSystem>().now();
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [now](const Voice& v) { return now < v.endsAt; }));
}

// Runs whenever a one-shot is added or the volume changes, which keeps the list from growing with
// every shot fired. Voices held at pitch 0 end at infinity and stay until stop().
void AudioSource::pruneOneShots() {
    const double now = world().system<AudioSystem>().now();
    std::erase_if(oneShots_, [now](const Voice& v) { return now >= v.endsAt; });
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // A sound whose source goes (a click that loads another scene, a shot from a gun
    // destroyed with it) rings out; loops have no end and stop.
    if (isBeingDestroyed()) {
        if (main_.id && loop) world().system<AudioSystem>().stop(main_.id);
        // Forgetting the ids without stopping them is what lets the remaining voices play on.
        main_ = {};
        oneShots_.clear();
        return;
    }
    if (main_.id || !oneShots_.empty()) stop();
}

}  // namespace ember
