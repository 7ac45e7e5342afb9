// The committed gameplay scene: loading it (objects, components, references, physics and
// the navigation mesh of the whole city), and one frame of a career mission once it runs.

#include <benchmark/benchmark.h>

#include <cstddef>

#include "GameplayBench.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "state/GameConstants.h"

using namespace ember;
using bench::makeWorld;
using bench::TempSettings;

// Building the scene from its file in a fresh world, the navigation mesh included; the
// budget is 200 ms.
static void BM_LoadGamePlayScene(benchmark::State& state) {
    Log::setEchoToStderr(false);
    TempSettings temp;
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 2;
    std::size_t objects = 0, triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = makeWorld(temp.settings);
        state.ResumeTiming();
        world->system<SceneManager>().loadSceneNow("GamePlay");
        state.PauseTiming();
        objects = world->objects().size();
        triangles = NavMesh::triangulation(*world).indices.size() / 3;
        if (!world->system<NavigationSystem>().hasMesh()) state.SkipWithError("no navigation mesh");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["nav_triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadGamePlayScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of a running career mission (level 2, the hero standing at its start).
static void BM_GamePlayFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    TempSettings temp;
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 2;
    auto world = makeWorld(temp.settings);
    world->system<SceneManager>().loadSceneNow("GamePlay");
    for (int i = 0; i < 60; ++i) world->frame(1.0 / 60);
    for (auto _ : state) world->frame(1.0 / 60);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
