// The front-end scenes: loading each one as the game changes to it, its first frame
// included (the screen arranges itself as it starts); the budget is 30 ms a scene.

#include <benchmark/benchmark.h>

#include "GameplayBench.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "state/GameConstants.h"

using namespace ember;
using bench::makeWorld;
using bench::TempSettings;

// Argument: the scene's build index, 0 (the splash) to 4 (level selection). The world has
// shown the splash before, so the music object lives on as it does in a run.
static void BM_LoadFrontEndScene(benchmark::State& state) {
    Log::setEchoToStderr(false);
    TempSettings temp;
    GameConstants::loadBuildSettings(bench::assetsDir() / "config" / "build.json");
    auto world = makeWorld(temp.settings);
    SceneManager& scenes = world->system<SceneManager>();
    const std::string name = scenes.buildScenes().at(static_cast<std::size_t>(state.range(0)));
    scenes.loadSceneNow("Splash");
    world->frame(1.0 / 60);
    std::size_t objects = 0;
    for (auto _ : state) {
        scenes.loadSceneNow(name);
        world->frame(1.0 / 60);
        objects = world->objects().size();
    }
    state.SetLabel(name);
    state.counters["objects"] = static_cast<double>(objects);
    GameConstants::resetForTests();
}
BENCHMARK(BM_LoadFrontEndScene)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
