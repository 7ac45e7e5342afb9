// The bot's own cost per frame: its look at the world, the skill that acts and its hands'
// report to the input, timed around the bot alone while the rest of the frame runs untimed.
// Career mission 5 from its start: the briefing closed, the walk down the avenue and the
// fight with both gunmen (won about 20.6 s in), 1500 frames in all. The budget is 0.05 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "GameplayBench.h"
#include "autoplay/Bot.h"
#include "autoplay/Sight.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace ember;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 1500;

autoplay::Plan missionFive() {
    autoplay::Plan plan;
    plan.kind = autoplay::Plan::Kind::Level;
    plan.level = 5;
    return plan;
}

}  // namespace

static void BM_BotFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    bench::TempSettings temp;
    auto owned = bench::loadMission(temp.settings, 5);
    World& world = *owned;
    autoplay::Bot bot(world, missionFive(), 1, {});
    Input& input = world.system<Input>();
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bot.poll(input, world.time().unscaledTimeExact());
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        slowest = std::max(slowest, took);
        world.frame(kFrame);
    }
    state.counters["won"] = bot.succeeded() ? 1 : 0;
    state.counters["slowest_us"] = slowest * 1e6;
}
BENCHMARK(BM_BotFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The look alone, in the thick of the fight (12 s in).
static void BM_SightLook(benchmark::State& state) {
    Log::setEchoToStderr(false);
    bench::TempSettings temp;
    auto owned = bench::loadMission(temp.settings, 5);
    World& world = *owned;
    world.system<Input>().addSource(std::make_shared<autoplay::Bot>(world, missionFive(), 1, autoplay::Bot::Report{}));
    for (int i = 0; i < 720; ++i) world.frame(kFrame);
    for (auto _ : state) benchmark::DoNotOptimize(autoplay::Sight::look(world));
}
BENCHMARK(BM_SightLook)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
