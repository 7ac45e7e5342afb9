// Cost of the sound device's work: one buffer of 512 frames (about 11 ms of sound) mixed
// from N looping voices, which the audio thread must finish well inside those 11 ms; and
// making every sound at start.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"

namespace {

void BM_MixBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    ember::AudioMixer mixer(ember::SoundBank::synthesised(48000), voices);
    const char* clips[] = {"flamethrower", "gameplay-music", "mech-walk"};
    for (int i = 0; i < voices; ++i)
        mixer.play({static_cast<std::uint64_t>(i + 1), clips[i % 3], 0.3f, 0.8f + 0.05f * (i % 8), true, {}});
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        mixer.mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.playingVoices();
}
BENCHMARK(BM_MixBuffer)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseSounds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ember::SoundBank::synthesised(48000));
}
BENCHMARK(BM_SynthesiseSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
