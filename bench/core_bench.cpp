// Frame dispatch, delayed calls and world poses of the engine core.

#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember {
namespace {

class Ticker : public Behaviour {
    EMBER_COMPONENT(Ticker, Behaviour)

public:
    int ticks = 0;
    void update() override { ++ticks; }
    void tick() { ++ticks; }
};

EMBER_REGISTER(Ticker)
void Ticker::describe(Reflect<Ticker>& r) { r.method("tick", &Ticker::tick); }

// Nanoseconds of CPU time per item of the population.
benchmark::Counter nsPerItem(const benchmark::State& state, int items) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * items * 1e-9,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One frame with N enabled behaviours that each override update.
void BM_FrameDispatch(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("t").addComponent<Ticker>();
    world.frame(1.0 / 60);
    for (auto _ : state) world.frame(1.0 / 60);
    state.counters["ns_per_behaviour"] = nsPerItem(state, n);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// N delayed calls scheduled at spread-out times, then all fired.
void BM_DelayedCalls(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    const auto n = static_cast<int>(state.range(0));
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 100; ++i) tickers.push_back(world.createObject("t").addComponent<Ticker>());
    world.frame(1.0 / 60);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            tickers[static_cast<std::size_t>(i % 100)]->invoke("tick", 0.001f * static_cast<float>(i % 997));
        while (world.pendingInvokeCount() > 0) world.frame(0.25);
    }
    state.counters["ns_per_call"] = nsPerItem(state, n);
}
BENCHMARK(BM_DelayedCalls)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A chain of N transforms, each turned and moved a little against its parent.
std::vector<Transform*> chain(World& world, int depth) {
    std::vector<Transform*> out;
    Transform* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
        Transform& t = world.createObject("link", parent).transform();
        t.setLocalPosition({0.1f, 0.2f, 0.3f});
        t.setLocalEulerAngles({1, 2, 3});
        out.push_back(&t);
        parent = &t;
    }
    return out;
}

// The world position of the deepest of N, moved itself each time (a limb, a muzzle).
void BM_WorldPosition(benchmark::State& state) {
    World world;
    auto links = chain(world, static_cast<int>(state.range(0)));
    Transform& leaf = *links.back();
    float x = 0;
    for (auto _ : state) {
        leaf.setLocalPosition({x += 1e-3f, 0.2f, 0.3f});
        benchmark::DoNotOptimize(leaf.position());
    }
}
BENCHMARK(BM_WorldPosition)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

// The same after the root of the chain moved: the whole chain is worked out once.
void BM_WorldPositionAfterRootMove(benchmark::State& state) {
    World world;
    auto links = chain(world, static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        links.front()->setLocalPosition({x += 1e-3f, 0, 0});
        benchmark::DoNotOptimize(links.back()->position());
    }
}
BENCHMARK(BM_WorldPositionAfterRootMove)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

}  // namespace
}  // namespace ember

BENCHMARK_MAIN();
