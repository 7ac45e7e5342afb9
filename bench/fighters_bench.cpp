// A fighting frame of the avenue of career level 9: the hero runs a small circle while
// N x 20 punks, N x 6 machines and N x 20 of the kit's AI characters (ice giants that strike
// and throw shards) come at him on the navigation mesh and attack: punches and kicks through
// their limb volumes, laser volleys, blows and shards of the kit. Everybody's health is raised
// so that the population stays. The budget is 0.5 ms of simulation a frame at N = 1, growing
// at most 2.2 times from N to 2N. Every run times the same 600 frames (10 s of the fight
// after 3 s of approach).

#include <benchmark/benchmark.h>

#include <cmath>

#include "GameplayBench.h"
#include "enemies/EnemyBrawler.h"
#include "enemies/GameAICharacter.h"
#include "enemies/RobotController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/HeroController.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GamePlayManager.h"

using namespace ember;

namespace {

constexpr double kFrame = 1.0 / 60;
// Level 9's avenue at x = -60, north of its starting point.
constexpr float kCentreX = -60, kCentreZ = -140;
constexpr float kCircleRadius = 4;
constexpr float kHeroSpeed = 3;  // metres per second around the circle
constexpr int kHealth = 1 << 30;
constexpr float kHeroHealth = 1e6f;  // a float that still shows each blow

// Down the avenue on both sides of the hero, three abreast, `from` metres and more away.
Vector3 placeOnAvenue(int i, float from) {
    const int k = i / 2, side = i % 2 ? 1 : -1;
    return {kCentreX - 4 + 4 * static_cast<float>(k % 3), 0,
            kCentreZ + static_cast<float>(side) * (from + 3 * static_cast<float>(k / 3))};
}

}  // namespace

static void BM_BrawlFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    bench::TempSettings temp;
    auto owned = bench::loadMission(temp.settings, 9);
    World& world = *owned;
    auto* gpm = world.findObjectOfType<GamePlayManager>();
    if (!gpm || !gpm->player) {
        state.SkipWithError("no gameplay manager or hero");
        return;
    }
    gpm->player->getComponent<HeroController>()->setMaxHealth(kHeroHealth);
    // The mission's own punks join the fight too; the fight never ends.
    gpm->completeCheck = true;

    const int n = static_cast<int>(state.range(0));
    auto& templates = world.system<SceneManager>().templates();
    auto copy = [&](const char* kind, const Vector3& at) -> GameObject& {
        return world.instantiate(templates.get(kind), at, Quaternion::identity());
    };
    for (int i = 0; i < 20 * n; ++i) {
        auto* b = copy("Brawler", placeOnAvenue(i, 12)).getComponent<EnemyBrawler>();
        b->currentHealth = kHealth;
    }
    for (int i = 0; i < 6 * n; ++i) {
        auto* r = copy(i % 2 ? "AlienRobot" : "RobotGorilla", placeOnAvenue(i, 30))
                      .getComponent<RobotController>();
        r->currentHealth = kHealth;
        r->lookRadius = 60;
    }
    for (int i = 0; i < 20 * n; ++i) {
        auto* c = copy("IceMonster", placeOnAvenue(i, 20)).getComponent<GameAICharacter>();
        c->sightRange = 60;
        c->sightAngle = 360;
        c->health()->maxHealth = c->health()->currentHealth = kHealth;
    }

    Transform& hero = gpm->player->transform();
    double angle = 0;
    auto step = [&] {
        angle += kHeroSpeed / kCircleRadius * kFrame;
        const float c = static_cast<float>(std::cos(angle)),
                    s = static_cast<float>(std::sin(angle));
        hero.setPosition(
            {kCentreX + kCircleRadius * c, hero.position().y, kCentreZ + kCircleRadius * s});
        hero.lookAt(hero.position() + Vector3{-s, 0, c});  // along the circle
        world.frame(kFrame);
    };
    for (int i = 0; i < 180; ++i) step();  // the approach
    const float before = gpm->player->getComponent<HeroController>()->currentHealth;

    for (auto _ : state) step();

    int brawlersClose = 0, robotsFiring = 0, charactersStriking = 0;
    for (auto* b : world.findObjectsOfType<EnemyBrawler>()) brawlersClose += b->distance < 3;
    for (auto* r : world.findObjectsOfType<RobotController>())
        robotsFiring += r->distance <= (r->agent ? r->agent->stoppingDistance : 0);
    for (auto* c : world.findObjectsOfType<GameAICharacter>())
        charactersStriking += c->state() == AICharacter::State::Attacking;
    state.counters["brawlers_within_3m"] = brawlersClose;
    state.counters["robots_in_range"] = robotsFiring;
    state.counters["characters_striking"] = charactersStriking;
    state.counters["hero_hp_lost"] =
        before - gpm->player->getComponent<HeroController>()->currentHealth;
}
BENCHMARK(BM_BrawlFrame)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
