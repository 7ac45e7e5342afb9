// Physics costs in a city of static boxes: closest-hit rays, moving trigger volumes, a step
// of dynamic bodies (awake and with sleeping allowed), and colliding particles. Each runs at
// a population N and 2N, so the growth shows next to the cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace ember;

namespace {

// Simulated seconds per physics step, used by every stepping loop here, so the warm-up counts
// below translate to time: 300 steps are 6 s, 150 are 3 s.
constexpr float kDt = 0.02f;

// Buildings of random footprint and height on a square whose area grows with their number,
// so a bigger city has the same density (2,000 boxes on 600 x 600 units).
float buildCity(World& world, int boxes, Random& rng) {
    // Area grows in step with the count: 2,000 boxes give a side of 600 and 4,000 about 848.5,
    // which is 180 square units a box either way.
    const float side = 600.0f * std::sqrt(static_cast<float>(boxes) / 2000.0f);
    for (int i = 0; i < boxes; ++i) {
        GameObject& o = world.createObject("Building");
        // Braced lists evaluate left to right, so the draws come in a fixed order and one seed
        // gives the same city every run. Adding or reordering a draw changes the city and whatever
        // the caller draws afterwards.
        const Vector3 size{rng.range(4.0f, 16.0f), rng.range(4.0f, 40.0f), rng.range(4.0f, 16.0f)};
        // Half the height lifts the centre so that the base sits at y = 0. Positions are not
        // checked against each other, so buildings may overlap.
        o.transform().setPosition(
            {rng.range(-side / 2, side / 2), size.y / 2, rng.range(-side / 2, side / 2)});
        o.transform().setEulerAngles({0, rng.range(0.0f, 90.0f), 0});
        o.addComponent<BoxCollider>()->setSize(size);
    }
    // Callers spread their rays or shots over this same square.
    return side;
}

struct Ray {
    Vector3 origin, direction;
};

void BM_RaycastCity(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int boxes = static_cast<int>(state.range(0));
    const float length = static_cast<float>(state.range(1));
    World world;
    Random rng(7);
    const float side = buildCity(world, boxes, rng);
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    // Rays are drawn up front so that random numbers and trigonometry stay out of the timed loop,
    // which cycles through these 1,000.
    std::vector<Ray> rays(1000);
    for (Ray& r : rays) {
        r.origin = {rng.range(-side / 2, side / 2), rng.range(1.0f, 30.0f),
                    rng.range(-side / 2, side / 2)};
        const float a = rng.range(0.0f, 2 * math::kPi);
        // The horizontal part has length 1, so the vector is never zero when normalised, and the
        // slope stays within about 11 degrees of level.
        r.direction = Vector3{std::cos(a), rng.range(-0.2f, 0.2f), std::sin(a)}.normalized();
    }
    // No step runs in this benchmark, so the placed transforms are handed to the physics
    // explicitly before the first ray.
    physics.syncTransforms();
    std::size_t i = 0;
    int hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& r = rays[i++ % rays.size()];
        hits += physics.raycast(r.origin, r.direction, hit, length) ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["hitShare"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetComplexityN(boxes);
}
// At 2,000 boxes the city's diagonal is about 849 units, so a ray of 1000 can cross all of it
// while one of 100 covers only a small part.
BENCHMARK(BM_RaycastCity)
    ->ArgNames({"boxes", "length"})
    ->Args({2000, 100})
    ->Args({4000, 100})
    ->Args({2000, 1000})
    ->Args({4000, 1000})
    ->Unit(benchmark::kMicrosecond);

// Shots and missiles: trigger spheres on kinematic bodies flying through the city.
void BM_MovingTriggers(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int triggers = static_cast<int>(state.range(0));
    World world;
    Random rng(11);
    // The city stays at 2,000 boxes; only the number of triggers varies.
    const float side = buildCity(world, 2000, rng);
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    struct Mover {
        Transform* t;
        Vector3 velocity;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < triggers; ++i) {
        GameObject& o = world.createObject("Shot");
        o.transform().setPosition({rng.range(-side / 2, side / 2), rng.range(1.0f, 20.0f),
                                   rng.range(-side / 2, side / 2)});
        auto* s = o.addComponent<SphereCollider>();
        s->setRadius(1.5f);
        s->setTrigger(true);
        o.addComponent<Rigidbody>()->setKinematic(true);
        const float a = rng.range(0.0f, 2 * math::kPi);
        // Level flight at 40 units a second is 0.8 units a step, less than the sphere's radius of
        // 1.5.
        movers.push_back({&o.transform(), Vector3{std::cos(a), 0, std::sin(a)} * 40.0f});
    }
    physics.fixedStep(kDt);
    for (auto _ : state) {
        for (Mover& m : movers) {
            Vector3 p = m.t->position() + m.velocity * kDt;
            // Reversing both components sends the shot back along its own line. From x = 299.9 at
            // +0.8 a step it is placed at 300.7, just past the edge of 300, and the next step
            // returns it to 299.9.
            if (std::fabs(p.x) > side / 2 || std::fabs(p.z) > side / 2) m.velocity = -m.velocity;
            m.t->setPosition(p);
        }
        physics.fixedStep(kDt);
    }
    // Taken from the last step alone, not averaged over the run.
    state.counters["overlaps"] = static_cast<double>(physics.triggerPairCount());
    state.SetComplexityN(triggers);
}
BENCHMARK(BM_MovingTriggers)
    ->ArgName("triggers")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// Crates resting on the ground in a loose grid, some touching their neighbours.
void BM_DynamicBodies(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    const bool sleeping = state.range(1) != 0;
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    physics.setSleepingAllowed(sleeping);
    GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({1000, 1, 1000});
    // Rounded up so that the grid is roughly square: 200 crates give rows of 15, 400 give rows of
    // 20.
    const int row = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.createObject("Crate");
        // Crate 16 in rows of 15 lands at x = 1.05, z = 1.6 and y = 0.52. The three starting
        // heights make neighbours settle from slightly different levels.
        o.transform().setPosition({(i % row) * 1.05f, 0.5f + (i % 3) * 0.02f, (i / row) * 1.6f});
        o.addComponent<BoxCollider>();
        o.addComponent<Rigidbody>();
    }
    // Six simulated seconds let the crates settle, so the timed steps measure the resting grid and
    // not the initial drop.
    for (int i = 0; i < 300; ++i) physics.fixedStep(kDt);
    for (auto _ : state) physics.fixedStep(kDt);
    state.counters["contacts"] = static_cast<double>(physics.contactPairCount());
    state.SetComplexityN(count);
}
BENCHMARK(BM_DynamicBodies)
    ->ArgNames({"bodies", "sleeping"})
    ->Args({200, 0})
    ->Args({400, 0})
    ->Args({200, 1})
    ->Args({400, 1})
    ->Unit(benchmark::kMicrosecond);

// A flame stream into the city: particles live 2 s and bounce off the buildings.
void BM_CollidingParticles(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int live = static_cast<int>(state.range(0));
    World world;
    Random rng(5);
    buildCity(world, 2000, rng);
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    GameObject& fire = world.createObject("Flames");
    fire.setTag("Fire");
    fire.transform().setPosition({0, 10, 0});
    auto* ps = fire.addComponent<ParticleSystem>();
    ps->startLifetime = 2;
    // Rate times lifetime gives the steady population: 1,000 particles over 2 s is 500 a second.
    // This relies on particles living their full lifetime, hence the zero loss on collision below.
    ps->emissionRate = static_cast<float>(live) / ps->startLifetime;
    ps->maxParticles = live;
    ps->startSpeed = 15;
    ps->spreadAngle = 40;
    ps->gravityModifier = 0.3f;
    ps->collision = true;
    ps->bounce = 0.5f;
    ps->lifetimeLoss = 0;
    // Three seconds exceeds the 2 s lifetime, so the stream has reached its steady size before
    // timing starts.
    for (int i = 0; i < 150; ++i) physics.fixedStep(kDt);
    double alive = 0;
    for (auto _ : state) {
        physics.fixedStep(kDt);
        alive += ps->particleCount();
    }
    // Mean population over the timed steps, to check against the requested count.
    state.counters["alive"] = alive / static_cast<double>(state.iterations());
    state.SetComplexityN(live);
}
BENCHMARK(BM_CollidingParticles)
    ->ArgName("particles")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
