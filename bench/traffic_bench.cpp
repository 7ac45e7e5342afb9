// A frame of the free-mode city with its traffic: N x 60 traffic vehicles on the lanes and
// N x 100 pedestrians kept round the hero by the traffic manager, and N x 20 gunmen chasing
// him, while he runs down the avenues (so that traffic is cleared behind him and made ahead).
// The budget is 1 ms of simulation a frame at N = 1, growing at most 2.2 times from N to 2N.
// Every run times the same 600 frames after 3 s of warming up.

#include <benchmark/benchmark.h>

#include <cmath>

#include "GameplayBench.h"
#include "enemies/EnemyAI.h"
#include "enemies/My_AI_Controller.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/vehicles/TrafficManager.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

using namespace ember;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kHeroSpeed = 6;     // metres a second, a run
constexpr float kSquare = 60;       // metres from the centre crossing to the corners he runs
constexpr float kHeroHealth = 1e6f;

// Round the square of avenues and streets about the centre crossing, `s` metres along it.
Vector3 alongSquare(double s) {
    const double side = 2 * kSquare;
    double d = std::fmod(s, 4 * side);
    const float a = static_cast<float>(std::fmod(d, side)) - kSquare;
    switch (static_cast<int>(d / side)) {
        case 0: return {-kSquare, 0, a};
        case 1: return {a, 0, kSquare};
        case 2: return {kSquare, 0, -a};
        default: return {-a, 0, -kSquare};
    }
}

}  // namespace

static void BM_CityFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    bench::TempSettings temp;
    GameConstants::resetForTests();
    GameConstants::activeMode = 2;
    GameConstants::activeCharacter = 1;
    const int n = static_cast<int>(state.range(0));
    auto owned = bench::makeWorld(temp.settings);
    World& world = *owned;
    world.system<SceneManager>().loadSceneNow("GamePlay");
    auto* traffic = world.findObjectOfType<TrafficManager>();
    auto* gpm = world.findObjectOfType<GamePlayManager>();
    if (!traffic || !gpm) {
        state.SkipWithError("no traffic manager or gameplay manager");
        return;
    }
    traffic->maxVehicles = 60 * n;
    traffic->maxPedestrians = 100 * n;
    world.frame(kFrame);
    if (!gpm->player) {
        state.SkipWithError("no hero");
        return;
    }
    gpm->player->getComponent<HeroController>()->setMaxHealth(kHeroHealth);
    auto& templates = world.system<SceneManager>().templates();
    for (int i = 0; i < 20 * n; ++i) {
        const Vector3 at = alongSquare(8.0 * i + 20) + Vector3{i % 2 ? 3.0f : -3.0f, 0, 0};
        world.instantiate(templates.get("Gunman"), at, Quaternion::identity());
    }

    Transform& hero = gpm->player->transform();
    double walked = 0;
    auto step = [&] {
        walked += kHeroSpeed * kFrame;
        const Vector3 at = alongSquare(walked);
        const Vector3 ahead = alongSquare(walked + 1);
        hero.setPosition({at.x, hero.position().y, at.z});
        hero.lookAt(Vector3{ahead.x, hero.position().y, ahead.z});
        world.frame(kFrame);
    };
    for (int i = 0; i < 180; ++i) step();

    for (auto _ : state) step();

    state.counters["vehicles"] = static_cast<double>(world.findObjectsOfType<TrafficVehicle>().size());
    state.counters["pedestrians"] =
        static_cast<double>(world.findObjectsOfType<My_AI_Controller>().size());
    state.counters["gunmen"] = static_cast<double>(world.findObjectsOfType<EnemyAI>().size());
    state.counters["counts_match"] =
        traffic->currentVehicles ==
                static_cast<int>(world.findObjectsOfType<TrafficVehicle>().size()) &&
        traffic->currentPedestrians ==
                static_cast<int>(world.findObjectsOfType<My_AI_Controller>().size());
}
BENCHMARK(BM_CityFrame)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
