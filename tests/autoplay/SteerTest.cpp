// The way round water: a walk that would cross it heads for a corner of its box first, and
// one standing at a corner goes on to the next instead of back and forth between two.

#include <gtest/gtest.h>

#include "autoplay/Steer.h"
#include "engine/core/World.h"

namespace ember::autoplay {
namespace {

// Water from x 10..20, z 10..20; the walk keeps 2.5 m from its edge.
Sight beside(Vector3 hero) {
    Sight s;
    s.hero.position = hero;
    s.hazards.push_back({10, 10, 20, 20});
    return s;
}

TEST(Steer, AWalkAcrossWaterGoesRoundItsBox) {
    struct Case {
        Vector3 from, to, via;
    };
    const Case cases[] = {
        // Clear of it: straight on.
        {{0, 0, 0}, {30, 0, 0}, {30, 0, 0}},
        {{0, 0, 15}, {5, 0, 40}, {5, 0, 40}},
        // Across it: the nearer corner of the way round, then the next from there.
        {{0, 0, 14}, {30, 0, 15}, {7.5f, 0, 7.5f}},
        {{7.5f, 0, 7.5f}, {30, 0, 15}, {22.5f, 0, 7.5f}},
        {{22.5f, 0, 7.5f}, {30, 0, 15}, {30, 0, 15}},
        {{15, 0, 25}, {15, 0, 0}, {7.5f, 0, 22.5f}},
        // Just past a corner, bound for the far side: on round, never back to that corner.
        {{9, 0, 7.5f}, {40, 0, 40}, {22.5f, 0, 7.5f}},
        // Already closer to its edge than the margin: still round, not straight across.
        {{9, 0, 11}, {30, 0, 30}, {7.5f, 0, 22.5f}},
    };
    for (const Case& c : cases) {
        const Vector3 via = around(beside(c.from), c.to);
        EXPECT_NEAR(via.x, c.via.x, 1e-3) << c.from.x << "," << c.from.z;
        EXPECT_NEAR(via.z, c.via.z, 1e-3) << c.from.x << "," << c.from.z;
    }
}

TEST(Steer, TheStickIsReadAgainstTheCamerasYaw) {
    // Camera looking along +x: ahead of it is "Vertical", its left is negative "Horizontal".
    Sight s;
    s.cameraForward = {1, 0, 0};
    World world;
    Input input;
    Hands hands;
    pushTowards(hands, s, {10, 0, 0});
    hands.apply(world, input);
    input.beginFrame(1.0 / 60);
    EXPECT_NEAR(input.getAxis("Vertical"), 1, 1e-5);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0, 1e-5);

    pushTowards(hands, s, {0, 0, 10});
    hands.apply(world, input);
    input.beginFrame(2.0 / 60);
    EXPECT_NEAR(input.getAxis("Vertical"), 0, 1e-5);
    EXPECT_NEAR(input.getAxis("Horizontal"), -1, 1e-5);
}

}  // namespace
}  // namespace ember::autoplay
