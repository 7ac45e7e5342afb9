// Cost of the hero's frame: input, three body casts per slide round, the ground probe and the
// orbit camera's wall cast, in a city of box buildings around it.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace ember;

void box(World& world, Vector3 center, Vector3 size) {
    GameObject& o = world.createObject("Block");
    o.transform().setPosition(center);
    o.addComponent<BoxCollider>()->setSize(size);
}

// A grid of blocks `range` wide (state.range(0) blocks a side), the hero running circles on
// the streets between them and into their walls.
void BM_HeroFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    const int side = static_cast<int>(state.range(0));
    box(world, {0, -0.5f, 0}, {1000, 1, 1000});
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            box(world, {(i - side / 2) * 20.0f + 10, 8, (j - side / 2) * 20.0f + 10},
                {12, static_cast<float>(16 + (i * 7 + j * 3) % 20), 12});
    GameObject& hero = world.createObject("Hero");
    hero.addComponent<Animator>();
    hero.addComponent<HeroController>();
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag(HeroController::kMainCameraTag);
    cam.addComponent<ThirdPersonCamera>()->target = &hero.transform();
    world.system<Input>().setAxis("Vertical", 1);
    world.system<Input>().setAxis("Mouse X", 0.3f);
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
    for (auto _ : state) world.frame(1.0 / 60);
    state.SetLabel(std::to_string(side * side) + " blocks");
}
BENCHMARK(BM_HeroFrame)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
