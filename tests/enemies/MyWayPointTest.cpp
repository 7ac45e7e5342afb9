// A route mover walking the children of its path: the order it visits them in, forwards,
// backwards and on a route of one point.

#include "enemies/MyWayPoint.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ember {
namespace {

// The points visited within `seconds`, in order, for a square route of `points` corners.
std::vector<int> visits(int points, bool reverse, double seconds) {
    World world;
    GameObject& path = world.createObject("Path");
    for (int i = 0; i < points; ++i) {
        GameObject& p = world.createObject("Point", &path.transform());
        p.transform().setPosition({i % 2 ? 10.0f : 0.0f, 0, i >= 2 ? 10.0f : 0.0f});
    }
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({5, 0, -5});
    auto* route = walker.addComponent<MyWayPoint>();
    route->path = &path;
    route->minDistance = 0.3f;
    route->speed = 10;
    route->reverse = reverse;
    std::vector<int> seen;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        world.frame(1.0 / 60);
        if (seen.empty() || seen.back() != route->num) seen.push_back(route->num);
    }
    return seen;
}

TEST(MyWayPoint, VisitsItsPointsInOrderBackwardsWhenReversedAndStaysOnASinglePoint) {
    const std::vector<int> forwards = visits(4, false, 6);
    ASSERT_GE(forwards.size(), 5u);
    for (std::size_t i = 0; i < forwards.size(); ++i)
        EXPECT_EQ(forwards[i], static_cast<int>(i % 4)) << i;
    const std::vector<int> backwards = visits(4, true, 6);
    ASSERT_GE(backwards.size(), 5u);
    for (std::size_t i = 0; i < backwards.size(); ++i)
        EXPECT_EQ(backwards[i], static_cast<int>(3 - i % 4)) << i;
    EXPECT_EQ(visits(1, false, 2), std::vector<int>{0}) << "the next of one point is itself";
}

}  // namespace
}  // namespace ember
