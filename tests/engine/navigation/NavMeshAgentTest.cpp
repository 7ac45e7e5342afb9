#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"

namespace ember {
namespace {

// A 40 x 40 ground with a wall across the middle: from (-10, 0, 0) to (10, 0, 0) an agent
// must walk round one of the wall's ends at z = +-8.
class NavFixture : public ::testing::Test {
  protected:
    NavFixture() { Log::setEchoToStderr(false); }

    NavMeshSource& box(const char* name, NavMeshSourceKind kind, Vector3 position, Vector3 size) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        auto* s = o.addComponent<NavMeshSource>();
        s->kind = kind;
        s->size = size;
        return *s;
    }
    void ground() { box("Ground", NavMeshSourceKind::Walkable, {0, -0.5f, 0}, {40, 1, 40}); }
    void wall() { box("Wall", NavMeshSourceKind::Obstacle, {0, 2, 0}, {2, 4, 16}); }
    NavMeshAgent& agent(Vector3 at) {
        GameObject& o = world.createObject("Agent");
        o.transform().setPosition(at);
        return *o.addComponent<NavMeshAgent>();
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.frame(1.0 / 60);
    }

    World world;
};

TEST_F(NavFixture, AgentWalksRoundAnObstacleAndStopsWithinStoppingDistance) {
    ground();
    wall();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-10, 0, 0});
    a.stoppingDistance = 0.5f;
    const Vector3 goal{10, 0, 0};
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending() || a.hasPath());

    float widest = 0;
    bool enteredWall = false;
    for (int i = 0; i < 60 * 20 && !a.arrived(); ++i) {
        world.frame(1.0 / 60);
        const Vector3 p = a.transform().position();
        widest = std::max(widest, std::fabs(p.z));
        if (std::fabs(p.x) < 1.0f && std::fabs(p.z) < 8.0f) enteredWall = true;
    }
    ASSERT_TRUE(a.arrived());
    EXPECT_FALSE(enteredWall);
    EXPECT_GT(widest, 8.0f);  // went round an end of the wall
    const Vector3 p = a.transform().position();
    EXPECT_LE(Vector3::distance({p.x, 0, p.z}, goal), a.stoppingDistance + 0.01f);
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 0.01f);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());

    // It stays there.
    run(1);
    EXPECT_TRUE(approxEqual(a.transform().position(), p, 1e-3f));
}

}  // namespace
}  // namespace ember
