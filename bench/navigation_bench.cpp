// Navigation costs: building the mesh of a city at scene load, one frame of the agent
// crowd, and one frame of gunmen chasing the hero. Each runs at a population N and 2N so
// that the growth shows.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"

using namespace ember;

namespace {

// A ground of width x depth with one building in every 30 x 40 block (300 buildings on
// 600 x 600), of random footprint, height and a slight turn for some.
void buildCity(World& world, float width, float depth, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    auto* g = ground.addComponent<NavMeshSource>();
    g->size = {width, 1, depth};
    const int cols = static_cast<int>(width / 30), rows = static_cast<int>(depth / 40);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            GameObject& b = world.createObject("Building");
            const float h = 10 + 50 * unit(rng);
            b.transform().setPosition({-width / 2 + 15 + 30.0f * static_cast<float>(c), h / 2,
                                       -depth / 2 + 20 + 40.0f * static_cast<float>(r)});
            if (unit(rng) < 0.2f) b.transform().setEulerAngles({0, 30 * unit(rng), 0});
            auto* s = b.addComponent<NavMeshSource>();
            s->kind = NavMeshSourceKind::Obstacle;
            s->size = {10 + 10 * unit(rng), h, 14 + 14 * unit(rng)};
        }
}

}  // namespace

// Arguments: city size factor k (600 x 600k units, 300k buildings), build threads.
static void BM_NavMeshBuildCity(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const float k = static_cast<float>(state.range(0));
    World world;
    buildCity(world, 600, 600 * k, 7);
    world.system<NavigationSystem>().settings().threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        if (!NavMesh::build(world)) state.SkipWithError("no mesh");
    }
    state.counters["buildings"] = 300 * k;
    state.counters["triangles"] =
        static_cast<double>(NavMesh::triangulation(world).indices.size() / 3);
}
BENCHMARK(BM_NavMeshBuildCity)
    ->Args({1, 2})
    ->Args({2, 2})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A scene load that finds its mesh in the cache: the mesh read from its file.
static void BM_NavMeshLoadCachedCity(benchmark::State& state) {
    Log::setEchoToStderr(false);
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "ember-navbench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        World world;
        buildCity(world, 600, 600 * static_cast<float>(state.range(0)), 7);
        auto& nav = world.system<NavigationSystem>();
        nav.settings().cacheDirectory = dir;
        nav.build();  // writes the file
        for (auto _ : state) {
            nav.build();
            if (nav.meshOrigin() != NavMeshOrigin::CacheFile) state.SkipWithError("not read from the cache");
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_NavMeshLoadCachedCity)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Arguments: agent count, avoidance quality. Agents walk between random points of a city
// of 210 x 200 units per 200 agents (the same crowding at every count) and take a new
// destination on arrival, so the whole crowd keeps moving.
static void BM_CrowdFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    const float depth = 200.0f * static_cast<float>(state.range(0)) / 200.0f;
    buildCity(world, 210, depth, 3);
    if (!NavMesh::build(world)) {
        state.SkipWithError("no mesh");
        return;
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xs(-95.0f, 95.0f), zs(-depth / 2 + 5, depth / 2 - 5);
    std::uniform_real_distribution<float> step(-60.0f, 60.0f);
    auto onMesh = [&](Vector3 p) {
        NavMeshHit hit;
        return NavMesh::samplePosition(world, p, hit, 5, NavMesh::kAllAreas) ? hit.position
                                                                             : Vector3{1e9f, 0, 0};
    };
    // Within 60 units of where the agent is, so trips are as long in every city size.
    auto nextStop = [&](Vector3 from) {
        for (;;) {
            const Vector3 p =
                onMesh({math::clamp(from.x + step(rng), -95.0f, 95.0f), 0,
                        math::clamp(from.z + step(rng), -depth / 2 + 5, depth / 2 - 5)});
            if (p.x < 1e8f) return p;
        }
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& o = world.createObject("Agent");
        Vector3 start;
        do start = onMesh({xs(rng), 0, zs(rng)});
        while (start.x > 1e8f);
        o.transform().setPosition(start);
        auto* a = o.addComponent<NavMeshAgent>();
        a->obstacleAvoidance = static_cast<ObstacleAvoidance>(state.range(1));
        a->setDestination(nextStop(start));
        agents.push_back(a);
    }
    for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);  // paths found, crowd moving
    for (auto _ : state) {
        world.frame(1.0 / 60);
        for (NavMeshAgent* a : agents)
            if (a->arrived()) a->setDestination(nextStop(a->transform().position()));
    }
    state.counters["agents"] = static_cast<double>(state.range(0));
    state.counters["us_per_agent"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"agents", "avoidance"})
    ->Args({200, static_cast<int>(ObstacleAvoidance::Medium)})
    ->Args({400, static_cast<int>(ObstacleAvoidance::Medium)})
    ->Args({200, static_cast<int>(ObstacleAvoidance::Low)})
    ->Args({200, static_cast<int>(ObstacleAvoidance::Good)})
    ->Args({200, static_cast<int>(ObstacleAvoidance::High)})
    ->Unit(benchmark::kMicrosecond);

// Arguments: gunmen, whether the hero runs. Gunmen (the template's agent: 3.5 m/s,
// stopping at 1.2 m) start within 40 m of the hero and renew their destination to the hero
// every frame, as their script does; the hero stands still or runs a 20 m circle at 6 m/s.
static void BM_ChaseFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    buildCity(world, 210, 200, 3);
    if (!NavMesh::build(world)) {
        state.SkipWithError("no mesh");
        return;
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> around(-40.0f, 40.0f);
    const bool running = state.range(1) != 0;
    auto heroAt = [&](double t) {
        const float a = running ? static_cast<float>(t * 6.0 / 20.0) : 0.0f;
        Vector3 p{20 * std::cos(a), 0, 20 * std::sin(a)};
        NavMeshHit hit;
        return NavMesh::samplePosition(world, p, hit, 10, NavMesh::kAllAreas) ? hit.position : p;
    };
    std::vector<NavMeshAgent*> gunmen;
    for (int i = 0; i < state.range(0); ++i) {
        NavMeshHit hit;
        Vector3 start;
        do start = {around(rng), 0, around(rng)};
        while (!NavMesh::samplePosition(world, start, hit, 2, NavMesh::kAllAreas));
        GameObject& o = world.createObject("Gunman");
        o.transform().setPosition(hit.position);
        auto* a = o.addComponent<NavMeshAgent>();
        a->speed = 3.5f;
        a->stoppingDistance = 1.2f;
        a->radius = 0.4f;
        gunmen.push_back(a);
    }
    double t = 0;
    auto frame = [&] {
        t += 1.0 / 60;
        const Vector3 hero = heroAt(t);
        for (NavMeshAgent* a : gunmen) a->setDestination(hero);
        world.frame(1.0 / 60);
    };
    for (int i = 0; i < 120; ++i) frame();  // the chase under way
    for (auto _ : state) frame();
    state.counters["gunmen"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ChaseFrame)
    ->ArgNames({"gunmen", "running"})
    ->Args({40, 0})
    ->Args({80, 0})
    ->Args({40, 1})
    ->Args({80, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
