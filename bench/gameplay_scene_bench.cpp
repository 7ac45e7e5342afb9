// The committed gameplay scene: loading it (objects, components, references, physics and
// the navigation mesh of the whole city), and one frame of a career mission once it runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "state/GameConstants.h"

using namespace ember;

namespace {

namespace fs = std::filesystem;

// The assets of the source tree unless EMBER_ASSETS names others.
fs::path assetsDir() {
    if (const char* e = std::getenv("EMBER_ASSETS")) return e;
    return fs::path(__FILE__).parent_path().parent_path() / "assets";
}

struct TempSettings {
    TempSettings()
        : dir(fs::temp_directory_path() / ("embercity-bench-" + std::to_string(::getpid()))),
          settings((fs::create_directories(dir), dir)) {}
    ~TempSettings() { fs::remove_all(dir); }
    fs::path dir;
    StoredSettings settings;
};

std::unique_ptr<World> makeWorld(StoredSettings& settings) {
    auto world = std::make_unique<World>();
    world->setSettings(&settings);
    world->scenes().setAssetsDir(assetsDir());
    world->scenes().loadBuildSettings();
    return world;
}

}  // namespace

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
        world->scenes().loadSceneNow("GamePlay");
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
    world->scenes().loadSceneNow("GamePlay");
    for (int i = 0; i < 60; ++i) world->frame(1.0 / 60);
    for (auto _ : state) world->frame(1.0 / 60);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
