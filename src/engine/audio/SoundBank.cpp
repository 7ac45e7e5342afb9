/*
 * Synthesises the program's sounds from code and keeps them by name. Each entry in recipes() gives
 * a length, a loop flag and a function that writes samples into a Track, using the small
 * oscillators, noise, filter and envelope above it. make() runs one recipe, or the fallback bell
 * for an unknown name, and hands the samples over as clip data. synthesised() renders every recipe
 * up front, while find() fills in other names on first request. describe() passes the same lengths
 * and groups to the clip library, so timing needs no rendering.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"

namespace ember {
namespace {

constexpr float kTau = 6.28318530718f;

// Deterministic white noise: the same sounds on every run.
struct Noise {
    std::uint32_t state;
    // A state of 0 would stay 0 through every shift and xor, so seed 0 becomes 1.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1) {}
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to about -1..1: 2147483648 maps to 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// One-pole low-pass filter. y carries over from sample to sample, and set() leaves it alone, so
// the cutoff can sweep mid-sound without a jump. A 3500 Hz cutoff at 48000 Hz gives a of about
// 0.37.
struct LowPass {
    float a = 1, y = 0;
    void set(float cutoff, int rate) { a = 1 - std::exp(-kTau * cutoff / static_cast<float>(rate)); }
    float operator()(float x) { return y += a * (x - y); }
};

// Note 69 is 440 Hz and 12 notes make an octave, so 45 is 110 Hz.
float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }
// The oscillators take phase in cycles, not radians, and run between -1 and 1. The saw is 0 at
// phase 0, reaches 0.5 at a quarter cycle and jumps to -1 at the half.
float saw(float phase) { return 2 * (phase - std::floor(phase + 0.5f)); }
float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.0f : -1.0f; }
float triangle(float phase) { return 2 * std::fabs(saw(phase)) - 1; }

// A clip being written. Loops wrap what runs past their end round to the start, so the
// seam is as smooth as any other moment.
struct Track {
    int rate;
    std::vector<float> s;
    bool wrap;
    Track(int rate_, double seconds, bool wrap_)
        : rate(rate_), s(static_cast<std::size_t>(seconds * rate_)), wrap(wrap_) {}
    float t(std::size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
    std::size_t at(double seconds) const { return static_cast<std::size_t>(seconds * rate); }
    void add(std::size_t i, float v) {
        // In a one second loop at 48000 Hz, index 48100 lands on 100; without wrap it is dropped.
        if (wrap) i %= s.size();
        else if (i >= s.size()) return;
        s[i] += v;
    }
    // A note of `length` seconds from `start`; f(local time) gives the sample.
    void note(double start, double length, const std::function<float(float)>& f) {
        const std::size_t first = at(start), n = at(length);
        // f gets the time since the note began, not since the clip did. It runs even for samples
        // add() drops, so any noise it draws still advances.
        for (std::size_t i = 0; i < n; ++i) add(first + i, f(t(i)));
    }
    void normalise(float peak) {
        float m = 0;
        for (float v : s) m = std::max(m, std::fabs(v));
        // A silent track is left as it is, which avoids dividing by zero.
        if (m > 0)
            for (float& v : s) v *= peak / m;
    }
};

// Rises in a straight line over `attack` seconds, then decays exponentially from 1. With attack
// 0.001 and decay 22, the level 0.1 seconds after the peak is about 0.11.
float env(float t, float attack, float decay) {
    return (t < attack ? t / attack : 1.0f) * std::exp(-(t > attack ? t - attack : 0) * decay);
}

void gunshot(Track& k) {
    Noise n(7);
    LowPass lp;
    lp.set(3500, k.rate);
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        // The phase is summed from the current frequency over the rate, because sin(f * t) with a
        // changing f would sound the wrong pitch. Here it drops from 200 Hz towards 60; the other
        // sweeps built on a running phase work the same way.
        phase += (60 + 140 * std::exp(-t * 40)) / static_cast<float>(k.rate);
        k.s[i] = lp(n()) * env(t, 0.001f, 22) + 0.8f * std::sin(kTau * phase) * env(t, 0.001f, 30);
    }
    k.normalise(0.8f);
}

void explosion(Track& k, float boom, std::uint32_t seed) {
    Noise n(seed);
    LowPass lp, lp2;
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        // The cutoff falls from 2700 Hz towards 200, so the blast starts bright and ends as a
        // rumble.
        lp.set(200 + 2500 * std::exp(-t * 3), k.rate);
        lp2.set(90, k.rate);
        // With a boom of 55 the tone slides from 82.5 Hz down towards 27.5.
        phase += (boom * (0.5f + std::exp(-t * 5))) / static_cast<float>(k.rate);
        k.s[i] = lp(n()) * env(t, 0.004f, 2.6f) + lp2(n()) * 4 * env(t, 0.01f, 2.0f) +
                 0.7f * std::sin(kTau * phase) * env(t, 0.005f, 3.5f);
    }
    k.normalise(0.9f);
}

void flamethrower(Track& k) {
    Noise n(11);
    LowPass hi, lo;
    hi.set(1800, k.rate);
    lo.set(250, k.rate);
    // Written past the end; that tail, which follows on from the last sample, fades into
    // the start, so the seam is smooth.
    const std::size_t extra = static_cast<std::size_t>(k.rate), len = k.s.size();
    std::vector<float> tmp(len + extra);
    for (std::size_t i = 0; i < tmp.size(); ++i) {
        const float x = n();
        const float t = k.t(i);
        // Flutter of whole cycles per loop.
        const float flutter = 0.75f + 0.25f * std::sin(kTau * 7.0f * t) * std::sin(kTau * 1.5f * t);
        tmp[i] = (hi(x) - 0.6f * lo(x)) * flutter;
    }
    // Crossfade the tail written past the end into the start.
    for (std::size_t i = 0; i < len; ++i) k.s[i] = tmp[i];
    // A quarter of the clip at most, and no more than the extra tail, so tmp[len + i] stays in
    // range. The 2 second recipe fades over half a second.
    const std::size_t fade = std::min(extra, len / 4);
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 the weight is 0 and the sample is tmp[len], the direct successor of the loop's
        // last sample.
        k.s[i] = tmp[i] * w + tmp[len + i] * (1 - w);
    }
    k.normalise(0.6f);
}

void enemyDeath(Track& k) {
    Noise n(23);
    LowPass lp;
    lp.set(1200, k.rate);
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        // Falls from 450 Hz towards 70 with a wobble of 12 Hz either way, nine times a second.
        const float f = 380 * std::exp(-t * 2.2f) + 70 + 12 * std::sin(kTau * 9 * t);
        phase += f / static_cast<float>(k.rate);
        k.s[i] = (0.7f * saw(phase) + 0.3f * lp(n())) * env(t, 0.01f, 3.2f);
    }
    k.normalise(0.7f);
}

void click(Track& k) {
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        phase += 1800 * std::exp(-t * 20) / static_cast<float>(k.rate);
        k.s[i] = std::sin(kTau * phase) * env(t, 0.0005f, 90);
    }
    k.normalise(0.6f);
}

void whoosh(Track& k, float from, float to, std::uint32_t seed) {
    Noise n(seed);
    LowPass lp, lp2;
    const float len = static_cast<float>(k.s.size()) / static_cast<float>(k.rate);
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i), u = t / len;
        // The difference of two low-passes, one at half the other's cutoff, leaves a band that
        // slides with u. From 300 to 4000, the halfway point has cutoffs of 2150 and 1075 Hz.
        lp.set(from + (to - from) * u, k.rate);
        lp2.set((from + (to - from) * u) * 0.5f, k.rate);
        const float x = n();
        // Half a sine over the clip fades it in and out, so both ends are near silent.
        k.s[i] = (lp(x) - lp2(x)) * std::sin(3.14159f * u);
    }
    k.normalise(0.6f);
}

void missile(Track& k) {
    Noise n(31);
    LowPass lp;
    lp.set(2500, k.rate);
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        phase += (300 + 900 * t) / static_cast<float>(k.rate);
        k.s[i] = (lp(n()) * 0.8f + 0.3f * square(phase)) * env(t, 0.02f, 2.5f);
    }
    k.normalise(0.7f);
}

void laser(Track& k) {
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        phase += (1600 * std::exp(-t * 9) + 200) / static_cast<float>(k.rate);
        // Halving the phase puts the sine an octave below the square.
        k.s[i] = (0.6f * square(phase) + 0.4f * std::sin(kTau * phase * 0.5f)) * env(t, 0.002f, 9);
    }
    k.normalise(0.5f);
}

void thud(Track& k) {
    Noise n(41);
    LowPass lp;
    lp.set(600, k.rate);
    float phase = 0;
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        phase += (90 + 120 * std::exp(-t * 30)) / static_cast<float>(k.rate);
        k.s[i] = (std::sin(kTau * phase) + 0.6f * lp(n())) * env(t, 0.002f, 18);
    }
    k.normalise(0.8f);
}

void mechStep(Track& k) {
    // Two heavy steps with a metallic ring; loops while the mech walks.
    Noise n(53);
    // Each step lasts 0.45 seconds, so the first is over before the second starts and the second
    // ends inside the one second loop. The filter is new for each step, but the noise runs on, so
    // the two differ slightly.
    for (double start : {0.0, 0.5}) {
        LowPass lp;
        lp.set(500, k.rate);
        k.note(start, 0.45, [&](float t) {
            return (std::sin(kTau * (55 + 40 * std::exp(-t * 25)) * t) + 0.5f * lp(n()) +
                    0.25f * std::sin(kTau * 820 * t) * std::exp(-t * 14)) *
                   env(t, 0.002f, 9);
        });
    }
    k.normalise(0.6f);
}

// A loop of `bars` bars of four beats over a chord progression (roots as MIDI notes, minor
// or major thirds), with bass, pad, arpeggio and, when `drums`, a beat.
void music(Track& k, float bpm, const std::vector<std::pair<int, bool>>& chords, int barsPerChord,
           bool drums, float arpLevel) {
    // The recipe's seconds must equal chords * barsPerChord * 4 * beat or the loop breaks rhythm:
    // at 120 bpm, 4 chords of 2 bars with 0.5 second beats make 16 seconds.
    const double beat = 60.0 / bpm;
    Noise n(97);
    int bar = 0;
    for (auto [root, minor] : chords) {
        const int third = minor ? 3 : 4;
        const double chordStart = bar * 4 * beat, chordLength = barsPerChord * 4 * beat;
        // Pad: the triad an octave up, soft triangles slightly detuned.
        for (int interval : {0, third, 7}) {
            const float f = midiHz(static_cast<float>(root + 12 + interval));
            // The pad runs 0.6 seconds past its chord, fading out as the next fades in; for the
            // last chord that tail wraps round to the start of the loop.
            k.note(chordStart, chordLength + 0.6, [&](float t) {
                const float a = std::min(1.0f, t / 0.4f) *
                                std::min(1.0f, std::max(0.0f, static_cast<float>(chordLength + 0.6) - t) / 0.6f);
                return 0.12f * a * (triangle(f * t) + triangle(f * 1.004f * t));
            });
        }
        for (int b = 0; b < barsPerChord * 4; ++b) {
            const double at = chordStart + b * beat;
            // Bass on every eighth.
            for (int e = 0; e < 2; ++e) {
                // The last eighth of each bar jumps up a fifth (7 semitones): root 45 plays 55 Hz,
                // then about 82.
                const float f = midiHz(static_cast<float>(root - 12 + (e == 1 && b % 4 == 3 ? 7 : 0)));
                LowPass lp;
                lp.set(500, k.rate);
                k.note(at + e * beat / 2, beat / 2, [&](float t) {
                    return 0.35f * lp(saw(f * t)) * env(t, 0.005f, 6);
                });
            }
            // Arpeggio on sixteenths.
            const int tones[4] = {0, third, 7, 12};
            for (int s = 0; s < 4; ++s) {
                // Each beat climbs root, third, fifth and octave, two octaves above the root.
                const float f = midiHz(static_cast<float>(root + 24 + tones[(b * 4 + s) % 4]));
                k.note(at + s * beat / 4, beat / 4, [&](float t) {
                    return arpLevel * square(f * t) * env(t, 0.002f, 14);
                });
            }
            if (!drums) continue;
            // Kick on every beat. The bracket is phase in cycles, and its slope is the pitch: 45 +
            // 66 * exp(-30t), so 111 Hz falling towards 45.
            k.note(at, 0.25, [&](float t) {
                return 0.9f * std::sin(kTau * (45 * t + 2.2f * (1 - std::exp(-t * 30)))) * env(t, 0.001f, 16);
            });
            // Snare on the second and fourth beats, with part of the noise's low end taken out.
            if (b % 2 == 1) {
                LowPass lp;
                lp.set(4000, k.rate);
                k.note(at, 0.18, [&](float t) {
                    const float x = n();
                    return 0.35f * (x - lp(x) * 0.5f) * env(t, 0.001f, 22);
                });
            }
            k.note(at + beat / 2, 0.05, [&](float t) {
                const float x = n();
                return 0.12f * x * env(t, 0.0005f, 80);
            });
        }
        bar += barsPerChord;
    }
    // Loud on its own: scenes play music well below the effects (volume 0.3 in gameplay).
    k.normalise(0.9f);
}

// `loop` only makes the Track wrap while it is written; whether a voice repeats is decided by
// AudioVoice::loop.
struct Recipe {
    double seconds;
    bool loop;
    std::function<void(Track&)> make;
    AudioGroup group = AudioGroup::Effects;
};

const std::map<std::string, Recipe, std::less<>>& recipes() {
    static const std::map<std::string, Recipe, std::less<>> table = {
        {"gameplay-music",
         {16.0, true, [](Track& k) { music(k, 120, {{45, true}, {41, false}, {48, false}, {43, false}}, 2, true, 0.05f); },
          AudioGroup::Music}},
        {"menu-music",
         {12.0, true, [](Track& k) { music(k, 80, {{50, true}, {46, false}, {41, false}, {48, false}}, 1, false, 0.04f); },
          AudioGroup::Music}},
        {"button-click", {0.08, false, click}},
        {"gunshot", {0.35, false, gunshot}},
        {"missile-launch", {0.8, false, missile}},
        {"fireball-explosion", {1.6, false, [](Track& k) { explosion(k, 55, 3); }}},
        {"explosion", {2.0, false, [](Track& k) { explosion(k, 40, 5); }}},
        {"flamethrower", {2.0, true, flamethrower}},
        {"enemy-death", {0.9, false, enemyDeath}},
        {"hit", {0.22, false, thud}},
        {"grappling", {0.6, false, [](Track& k) { whoosh(k, 300, 4000, 17); }}},
        {"laser", {0.3, false, laser}},
        {"mech-walk", {1.0, true, mechStep}},
    };
    return table;
}

// For names without a recipe: a short bell whose pitch comes from the name.
void fallback(Track& k, std::string_view name) {
    std::uint32_t h = 2166136261u;
    // Hashing the name gives it the same note on every run, from 60 to 83, or about 262 to 988 Hz.
    // The cast keeps bytes above 127 from being sign-extended where char is signed.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    const float f = midiHz(static_cast<float>(60 + h % 24));
    for (std::size_t i = 0; i < k.s.size(); ++i) {
        const float t = k.t(i);
        k.s[i] = (std::sin(kTau * f * t) + 0.3f * std::sin(kTau * 2.01f * f * t)) * env(t, 0.005f, 5);
    }
    k.normalise(0.4f);
}

}  // namespace

const std::map<std::string, double, std::less<>>& SoundBank::recipeLengths() {
    static const std::map<std::string, double, std::less<>> lengths = [] {
        std::map<std::string, double, std::less<>> out;
        for (auto& [name, r] : recipes()) out[name] = r.seconds;
        return out;
    }();
    return lengths;
}

// Uses the very lengths make() renders, so the end times AudioSource computes match the samples.
void SoundBank::describe(AudioClipLibrary& clips) {
    for (auto& [name, r] : recipes()) {
        clips.setLength(name, r.seconds);
        clips.setGroup(name, r.group);
    }
}

std::shared_ptr<const AudioClipData> SoundBank::make(std::string_view name, int sampleRate) {
    auto it = recipes().find(name);
    auto clip = std::make_shared<AudioClipData>();
    clip->sampleRate = sampleRate;
    if (it != recipes().end()) {
        // The track is sized before the recipe runs, and recipes read their length from it.
        Track k(sampleRate, it->second.seconds, it->second.loop);
        it->second.make(k);
        clip->samples = std::move(k.s);
    } else {
        Track k(sampleRate, AudioClipLibrary{}.defaultLength(), false);
        fallback(k, name);
        clip->samples = std::move(k.s);
    }
    return clip;
}

std::shared_ptr<SoundBank> SoundBank::synthesised(int sampleRate) {
    auto bank = std::make_shared<SoundBank>(sampleRate);
    for (auto& [name, _] : recipes()) bank->add(name, make(name, sampleRate));
    return bank;
}

void SoundBank::add(std::string name, std::shared_ptr<const AudioClipData> clip) {
    clips_[std::move(name)] = std::move(clip);
}

// A made-up tone is stored under its name, so later requests return the same clip without
// rendering or logging again. As this can change clips_ with no lock, calls must stay on one
// thread.
std::shared_ptr<const AudioClipData> SoundBank::find(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Log::info("sound \"" + std::string(name) + "\" has no recipe; it plays a plain tone");
    auto clip = make(name, sampleRate_);
    clips_.emplace(std::string(name), clip);
    return clip;
}

}  // namespace ember
