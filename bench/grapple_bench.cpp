// What the grappling hook adds to a physics step of the hero, in the committed scene of career
// level 14 before the Grand Hotel's front: a step with "grab" down casts both rays (the
// grapple ray onto the wall, the pull ray) and flies the hero along the rope; a step on foot
// without a press is the hook's least. The hero is put back at his start before every step,
// so each one flies the same stretch. The budget is 5 us a step for the grappling hero.

#include <benchmark/benchmark.h>

#include "GameplayBench.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GamePlayManager.h"
#include "hero/GrapplingHook.h"
#include "state/GameConstants.h"

using namespace ember;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kStep = 0.02f;
// Past the intro, when the hero takes input.
constexpr double kPlayAt = 6.5;
// Pending launches cleared this often, as the game's own half-second would fire them.
constexpr int kLaunchesKept = 256;

}  // namespace

static void BM_GrapplingHeroStep(benchmark::State& state) {
    const bool grappling = state.range(0) != 0;
    Log::setEchoToStderr(false);
    bench::TempSettings temp;
    GameConstants::resetForTests();
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 14;
    GameConstants::activeCharacter = 1;
    auto owned = bench::makeWorld(temp.settings);
    World& world = *owned;
    world.system<SceneManager>().loadSceneNow("GamePlay");
    for (int i = 0; i < static_cast<int>(kPlayAt / kFrame); ++i) world.frame(kFrame);
    auto* gpm = world.findObjectOfType<GamePlayManager>();
    GrapplingHook* hook = gpm && gpm->player ? gpm->player->getComponent<GrapplingHook>() : nullptr;
    if (!hook || !hook->cam) {
        state.SkipWithError("no hero with a grappling hook");
        return;
    }
    Transform& hero = hook->transform();
    const Vector3 start = hero.position();
    // Down from the next frame's input on, until a later frame lets it up.
    if (grappling) {
        world.system<Input>().pressButton(GrapplingHook::kGrabButton);
        world.frame(kFrame);
    }

    // The camera behind him looks up the hotel's front, 15 m ahead.
    Transform& eye = hook->cam->transform();
    eye.setPosition(start + Vector3{0, 2, -5});
    eye.lookAt(start + Vector3{0, 10, 15});
    // In flight from the first timed step on, as half a second after the first press.
    if (grappling) hook->isFlying = true;
    int steps = 0;
    for (auto _ : state) {
        hero.setPosition(start);
        hook->physicsStep(kStep);
        benchmark::DoNotOptimize(hook->loc);
        if (++steps % kLaunchesKept == 0) {
            state.PauseTiming();
            hook->cancelInvoke("startFlying");
            state.ResumeTiming();
        }
    }
    if (grappling && Vector3::distance(hero.position(), start) < 0.1f)
        state.SkipWithError("the hero did not fly");
    state.SetLabel(grappling ? "grab down, flying" : "on foot");
}
BENCHMARK(BM_GrapplingHeroStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
