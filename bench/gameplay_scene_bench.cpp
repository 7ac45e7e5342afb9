// The committed gameplay scene: loading it (objects, components, references, physics and
// the navigation mesh of the whole city), and one frame of a career mission once it runs.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>

#include "GameplayBench.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "state/GameConstants.h"

using namespace ember;
using bench::makeWorld;
using bench::TempSettings;

namespace {

// How the load finds the navigation mesh.
enum Load { Cold = 0, Warm = 1, Restart = 2 };
constexpr NavMeshOrigin kOrigin[] = {NavMeshOrigin::Built, NavMeshOrigin::CacheFile,
                                     NavMeshOrigin::Kept};

}  // namespace

// Building the scene from its file, the navigation mesh included; the budget is 50 ms on
// one core. Argument: 0 the first run on a machine (an empty data folder: the mesh is built
// and written there), 1 a later run (a fresh world reads the mesh from the data folder), 2
// a mission restarted (the same world loads the scene again and keeps its mesh).
static void BM_LoadGamePlayScene(benchmark::State& state) {
    Log::setEchoToStderr(false);
    TempSettings temp;
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 2;
    const auto load = static_cast<Load>(state.range(0));
    auto world = makeWorld(temp.settings);
    if (load != Cold) world->system<SceneManager>().loadSceneNow("GamePlay");
    std::size_t objects = 0, triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (load == Cold) std::filesystem::remove_all(temp.dir / NavigationSystem::kCacheFolder);
        if (load != Restart) world = makeWorld(temp.settings);
        state.ResumeTiming();
        world->system<SceneManager>().loadSceneNow("GamePlay");
        state.PauseTiming();
        objects = world->objects().size();
        triangles = NavMesh::triangulation(*world).indices.size() / 3;
        if (world->system<NavigationSystem>().meshOrigin() != kOrigin[load])
            state.SkipWithError("the mesh did not come from where this case expects");
        if (load != Restart) world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["nav_triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadGamePlayScene)
    ->ArgName("cache")
    ->Arg(Cold)
    ->Arg(Warm)
    ->Arg(Restart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// A headless run of career level 5 as the program makes it with --seconds N: the scene
// loaded (its navigation mesh from the data folder) and N seconds of 1/60 s frames, the hero
// left standing at his start.
static void BM_HeadlessLevel5(benchmark::State& state) {
    Log::setEchoToStderr(false);
    TempSettings temp;
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 5;
    GameConstants::activeCharacter = 1;
    makeWorld(temp.settings)->system<SceneManager>().loadSceneNow("GamePlay");  // the mesh, once
    const int frames = static_cast<int>(state.range(0)) * 60;
    for (auto _ : state) {
        auto world = makeWorld(temp.settings);
        world->system<SceneManager>().loadSceneNow("GamePlay");
        for (int i = 0; i < frames; ++i) world->frame(1.0 / 60);
    }
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLevel5)->ArgName("seconds")->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
