/*
 * Plays sounds out as interleaved stereo from commands the game thread queues. The play, stop and
 * volume calls clean their values and push a Command onto pending_ under the mutex. mix() swaps
 * that list for the empty taken_, applies the commands in order to the voices and target gains,
 * sums the voices, drops the finished ones and scales by the master. Once a voice has started, its
 * gain changes only inside mix(), a step per frame.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace ember {
namespace {

constexpr double kRampSeconds = 0.005;

// NaN would pass straight through std::clamp and spoil the whole sum, so anything not finite
// becomes silence, infinity included.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// ramp_ reads bank_ because the parameter has been moved from by then, which relies on bank_ being
// declared first. At 48000 Hz a step is 1 / 240, so a swing from 0 to 1 takes 240 frames.
AudioMixer::AudioMixer(std::shared_ptr<SoundBank> bank, int maxVoices)
    : bank_(std::move(bank)),
      maxVoices_(static_cast<std::size_t>(std::max(1, maxVoices))),
      ramp_(static_cast<float>(1.0 / (kRampSeconds * bank_->sampleRate()))) {
    // The audio thread never allocates: room for every voice and a burst of commands.
    voices_.reserve(maxVoices_ + 1);
    pending_.reserve(256);
    taken_.reserve(256);
}

void AudioMixer::push(Command c) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(c));
}

void AudioMixer::play(const AudioVoice& v) {
    Command c{Command::Kind::Play, v.id, bank_->find(v.clip), clampVolume(v.volume), v.pitch, v.loop,
              v.group};
    // Clips without samples stop here, so mix() can read s[0] and take fmod by the length
    // unchecked.
    if (!c.clip || c.clip->samples.empty()) return;
    push(std::move(c));
}

void AudioMixer::stop(std::uint64_t id) { push({Command::Kind::Stop, id, nullptr, 0, 1, false}); }

void AudioMixer::setVolume(std::uint64_t id, float volume) {
    push({Command::Kind::Volume, id, nullptr, clampVolume(volume), 1, false});
}

void AudioMixer::setMasterVolume(float volume) {
    push({Command::Kind::Master, 0, nullptr, clampVolume(volume), 1, false});
}

void AudioMixer::setGroupVolume(AudioGroup group, float volume) {
    const int g = static_cast<int>(group);
    // The index travels in the command's id and apply() uses it as it is, so its range is enforced
    // here.
    if (g < 0 || g >= kGroups) return;
    push({Command::Kind::Group, static_cast<std::uint64_t>(g), nullptr, clampVolume(volume), 1, false});
}

void AudioMixer::apply(Command& c) {
    // Voices already fading out are passed over, so a later volume change cannot raise their
    // target and revive them.
    auto voice = [&]() -> Voice* {
        for (Voice& v : voices_)
            if (v.id == c.id && !v.stopping) return &v;
        return nullptr;
    };
    switch (c.kind) {
        case Command::Kind::Play: {
            // New voices go at the back and erase keeps the order, so the first match is the
            // oldest.
            if (voices_.size() >= maxVoices_) {
                // Room for the new voice: the oldest one-shot goes, else the oldest voice.
                auto victim = std::find_if(voices_.begin(), voices_.end(),
                                           [](const Voice& v) { return !v.loop; });
                voices_.erase(victim == voices_.end() ? voices_.begin() : victim);
            }
            Voice v;
            v.id = c.id;
            const float pitch = std::isfinite(c.pitch) ? std::fabs(c.pitch) : 0.0f;
            // Clip samples per output frame: a 24000 Hz clip in a 48000 Hz bank at pitch 1.5 steps
            // 0.75. It must be worked out before the clip is moved out of the command.
            v.step = pitch * c.clip->sampleRate / static_cast<double>(bank_->sampleRate());
            v.clip = std::move(c.clip);
            v.gain = v.target = c.volume;
            v.loop = c.loop;
            v.group = std::clamp(static_cast<int>(c.group), 0, kGroups - 1);
            voices_.push_back(std::move(v));
            break;
        }
        case Command::Kind::Stop:
            if (Voice* v = voice()) {
                v->target = 0;
                v->stopping = true;
            }
            break;
        case Command::Kind::Volume:
            if (Voice* v = voice()) v->target = c.volume;
            break;
        case Command::Kind::Master:
            masterTarget_ = c.volume;
            break;
        case Command::Kind::Group:
            groupTarget_[c.id] = c.volume;
            break;
    }
}

void AudioMixer::mix(float* out, int frames) {
    if (mutex_.try_lock()) {
        taken_.swap(pending_);
        mutex_.unlock();
        for (Command& c : taken_) apply(c);
        taken_.clear();
    }
    std::fill(out, out + 2 * std::max(0, frames), 0.0f);

    // A group's gain ramps as a voice's does, one step a frame: at frame f it has moved
    // (f + 1) steps towards its target.
    float groupStart[kGroups];
    std::copy(group_, group_ + kGroups, groupStart);
    const auto groupGain = [&](int g, int f) {
        return math::moveTowards(groupStart[g], groupTarget_[g], ramp_ * static_cast<float>(f + 1));
    };
    // group_ takes its end-of-buffer value here while the voices read groupStart, so they all
    // follow the same curve.
    for (int g = 0; g < kGroups; ++g) group_[g] = groupGain(g, std::max(0, frames - 1));

    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            // The gain moves before the held check below, so a voice at pitch 0 can still fade out
            // and be erased.
            if (v.gain != v.target) v.gain = math::moveTowards(v.gain, v.target, ramp_);
            if (v.stopping && v.gain <= 0) break;
            if (v.step <= 0) continue;  // held silent
            if (v.position >= length) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, length);
            }
            const std::size_t i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // Position 2.25 gives three quarters of s[2] and a quarter of s[3]. After the last
            // sample a loop blends into its first, a one-shot into silence.
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample =
                (s[i] + (next - s[i]) * frac) * v.gain * groupGain(v.group, f);
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return (v.stopping && v.gain <= 0) ||
               (!v.loop && v.position >= static_cast<double>(v.clip->samples.size()));
    });

    for (int f = 0; f < frames; ++f) {
        if (master_ != masterTarget_) master_ = math::moveTowards(master_, masterTarget_, ramp_);
        // Clamping follows the master gain, so a sum of 1.6 at master 0.5 comes out as 0.8,
        // unflattened.
        out[2 * f] = std::clamp(out[2 * f] * master_, -1.0f, 1.0f);
        out[2 * f + 1] = std::clamp(out[2 * f + 1] * master_, -1.0f, 1.0f);
    }
    playing_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
}

}  // namespace ember
