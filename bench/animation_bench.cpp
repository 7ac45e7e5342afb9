// Animated objects in one frame: each animator's looping clip sampled and written.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationLoader.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace {

using namespace ember;

// A bobbing, turning, pulsing prop: position, rotation and a colour's alpha, three keys each.
constexpr const char* kProp = R"({
  "clips": {"Idle": {"loop": true, "curves": [
    {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]},
        {"time": 1, "value": [0, 1, 0], "ease": "InOutSine"}, {"time": 2, "value": [0, 0, 0], "ease": "InOutSine"}]},
    {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]},
        {"time": 1, "value": [0, 180, 0]}, {"time": 2, "value": [0, 360, 0]}]},
    {"component": "Image", "property": "color.a", "keys": [{"time": 0, "value": 1},
        {"time": 1, "value": 0.2}, {"time": 2, "value": 1}]}]}},
  "states": {"Idle": {"clip": "Idle"}},
  "defaultState": "Idle"})";

// One frame of N animated objects (each with its own animator, all on one controller).
void BM_AnimatedObjects(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    const auto controller = AnimationLoader::load(nlohmann::json::parse(kProp), "Prop.json");
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject& o = world.createObject("Prop");
        o.addComponent<Image>();
        Animator* a = o.addComponent<Animator>();
        a->setController(controller);
        a->speed = 0.5f + static_cast<float>(i % 7) * 0.1f;  // spread over the clip
    }
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
    for (auto _ : state) world.frame(1.0 / 60);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatedObjects)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
