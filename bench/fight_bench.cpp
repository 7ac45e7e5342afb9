// A fighting frame of career level 5: the hero runs a small circle on the avenue with the
// flame thrower on while N gunmen chase him on the navigation mesh and burn in the flames
// (their health is raised so the population stays N). The budget is 0.5 ms of simulation a
// frame at N = 20, growing about linearly up to 160. Every run times the same 600 frames
// (10 s of the fight after 3 s of chase), so runs and builds compare like for like.

#include <benchmark/benchmark.h>

#include <cmath>

#include "GameplayBench.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/kits/character/HeroController.h"
#include "engine/scene/SceneManager.h"
#include "engine/physics/ParticleSystem.h"
#include "enemies/EnemyAI.h"
#include "gameplay/GamePlayManager.h"

using namespace ember;

namespace {

constexpr double kFrame = 1.0 / 60;
// Level 5's starting point, on the avenue at x = 120.
constexpr float kCentreX = 120, kCentreZ = 90;
constexpr float kCircleRadius = 4;
constexpr float kHeroSpeed = 3;  // metres per second around the circle

}  // namespace

static void BM_FightFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    bench::TempSettings temp;
    auto owned = bench::loadMission(temp.settings, 5);
    World& world = *owned;
    auto* gpm = world.findObjectOfType<GamePlayManager>();
    if (!gpm || !gpm->player) {
        state.SkipWithError("no gameplay manager or hero");
        return;
    }

    // On the avenue on both sides of the hero, three abreast, 15 m and more away.
    constexpr int kHealth = 1 << 30;
    const int n = static_cast<int>(state.range(0));
    GameObject& original = world.system<SceneManager>().templates().get("Gunman");
    for (int i = 0; i < n; ++i) {
        const int k = i / 2, side = i % 2 ? 1 : -1;
        const Vector3 at{kCentreX - 4 + 4 * static_cast<float>(k % 3), 0,
                         kCentreZ + static_cast<float>(side) * (15 + 3 * static_cast<float>(k / 3))};
        auto* g = world.instantiate(original, at, Quaternion::identity()).getComponent<EnemyAI>();
        g->currentHealth = kHealth;
        g->playerDetected = true;
    }
    // The gunmen's fists would end the fight (and the flames with the hero) within seconds.
    if (auto* hc = gpm->player->getComponent<HeroController>()) hc->setMaxHealth(1e9f);
    gpm->toggleFlameThrower(true);

    Transform& hero = gpm->player->transform();
    double angle = 0;
    auto step = [&] {
        angle += kHeroSpeed / kCircleRadius * kFrame;
        const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
        hero.setPosition({kCentreX + kCircleRadius * c, hero.position().y, kCentreZ + kCircleRadius * s});
        hero.lookAt(hero.position() + Vector3{-s, 0, c});  // along the circle
        world.frame(kFrame);
    };
    for (int i = 0; i < 180; ++i) step();  // flames on, the chase under way

    for (auto _ : state) step();

    int alive = 0, close = 0;
    long long burnt = 0;  // health the flames took, in points (2 a particle hit)
    for (auto* g : world.findObjectsOfType<EnemyAI>()) {
        if (g->isDead) continue;
        ++alive;
        if (g->distance < 6) ++close;
        if (g->currentHealth > kHealth / 2) burnt += kHealth - g->currentHealth;
    }
    auto* flames = gpm->flameThrowFire ? gpm->flameThrowFire->getComponent<ParticleSystem>() : nullptr;
    state.counters["gunmen"] = alive;
    state.counters["within_6m"] = close;
    state.counters["flame_on"] = flames && flames->isActiveAndEnabled() ? 1 : 0;
    state.counters["burnt_hp"] = static_cast<double>(burnt);
}
BENCHMARK(BM_FightFrame)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
