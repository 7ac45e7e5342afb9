/*
 * Drives agents over navigation meshes made from boxes, and queries the same meshes for nearest
 * points, triangles and paths. A typical test places the boxes, builds the mesh, adds an agent,
 * gives it a destination and advances the world in steps of 1/60 second before it checks position
 * and state. The order matters: a destination is refused while no mesh exists. Everything lives in
 * the fixture's world, which is new for each test, and agents and sources are held as references
 * to components in it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember {
namespace {

// A 40 x 40 ground with a wall across the middle: from (-10, 0, 0) to (10, 0, 0) an agent
// must walk round one of the wall's ends at z = +-8.
class NavFixture : public ::testing::Test {
  protected:
    NavFixture() { Log::setEchoToStderr(false); }

    // Size is the full extent about the object's position. The source is returned so that a test
    // can still shift or tilt it, which has to happen before the mesh is built.
    NavMeshSource& box(const char* name, NavMeshSourceKind kind, Vector3 position, Vector3 size) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        auto* s = o.addComponent<NavMeshSource>();
        s->kind = kind;
        s->size = size;
        return *s;
    }
    // One unit high and centred at y = -0.5, so the top face lies at y = 0 and spans -20 to 20 in
    // x and z.
    void ground() { box("Ground", NavMeshSourceKind::Walkable, {0, -0.5f, 0}, {40, 1, 40}); }
    // Covers x from -1 to 1 and z from -8 to 8, standing on the ground from y = 0 to 4.
    void wall() { box("Wall", NavMeshSourceKind::Obstacle, {0, 2, 0}, {2, 4, 16}); }
    NavMeshAgent& agent(Vector3 at) {
        GameObject& o = world.createObject("Agent");
        o.transform().setPosition(at);
        return *o.addComponent<NavMeshAgent>();
    }
    // The product is cut to whole frames: run(0.5f) is 30 frames.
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
    // Right after the call the path may still be waiting to be worked out, so either state is
    // accepted.
    EXPECT_TRUE(a.pathPending() || a.hasPath());

    float widest = 0;
    bool enteredWall = false;
    // Gives up after 20 simulated seconds, so an agent that gets stuck fails the test instead of
    // hanging it.
    for (int i = 0; i < 60 * 20 && !a.arrived(); ++i) {
        world.frame(1.0 / 60);
        const Vector3 p = a.transform().position();
        widest = std::max(widest, std::fabs(p.z));
        // Checked in every frame, since the end position alone would not reveal a short cut
        // through the wall's footprint.
        if (std::fabs(p.x) < 1.0f && std::fabs(p.z) < 8.0f) enteredWall = true;
    }
    ASSERT_TRUE(a.arrived());
    EXPECT_FALSE(enteredWall);
    EXPECT_GT(widest, 8.0f);  // went round an end of the wall
    const Vector3 p = a.transform().position();
    // The height is left out, because the agent stands on the mesh surface, which need not be at
    // exactly y = 0.
    EXPECT_LE(Vector3::distance({p.x, 0, p.z}, goal), a.stoppingDistance + 0.01f);
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 0.01f);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());

    // It stays there.
    run(1);
    EXPECT_TRUE(approxEqual(a.transform().position(), p, 1e-3f));
}

TEST_F(NavFixture, DestinationRenewedEveryFrameStopsAtTheStoppingDistance) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-10, 0, 0});
    a.stoppingDistance = 1.2f;
    const Vector3 goal{0, 0, 0};
    auto chase = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            a.setDestination(goal);
            world.frame(1.0 / 60);
        }
    };
    chase(5);
    const Vector3 p = a.transform().position();
    const float d = Vector3::distance({p.x, 0, p.z}, goal);
    // The lower bound matters as much as the upper one: asking for the same goal in each frame
    // must not make the agent creep inside its stopping distance.
    EXPECT_GE(d, a.stoppingDistance - 0.05f);
    EXPECT_LE(d, a.stoppingDistance + 0.1f);
    chase(2);
    EXPECT_TRUE(approxEqual(a.transform().position(), p, 1e-3f));
    EXPECT_TRUE(a.arrived());
}

// A chaser renews its destination every frame: a change of at most a quarter of the
// stopping distance keeps the plan, a larger one is followed, and arrival is still decided
// against where the target is now.
TEST_F(NavFixture, RenewedDestinationIsReplannedOnlyWhenTheTargetMovedFarEnough) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    struct Case {
        const char* what;
        Vector3 start;
        float stopping;
        Vector3 first, second;
        bool replanned, arrived;
    };
    // A quarter of 1.2 is 0.3, so a change of 0.25 keeps the plan and 0.35 does not; with no
    // stopping distance even 0.02 counts. In the fourth row the target comes from 1.4 to 1.15
    // away, within reach, and is taken over though it moved only 0.25. In the last row the agent
    // had arrived, and the target's small move to 1.25 away does not set it off again.
    const Case cases[] = {
        {"a small change far away", {-10, 0, 0}, 1.2f, {10, 0, 0}, {10, 0, 0.25f}, false, false},
        {"a change beyond a quarter", {-10, 0, 0}, 1.2f, {10, 0, 0}, {10, 0, 0.35f}, true, false},
        {"no stopping distance", {-10, 0, 0}, 0, {10, 0, 0}, {10, 0, 0.02f}, true, false},
        {"a small change into reach", {-1.4f, 0, 0}, 1.2f, {0, 0, 0}, {-0.25f, 0, 0}, true, true},
        {"a small change after arrival", {-1, 0, 0}, 1.2f, {0, 0, 0}, {0.25f, 0, 0}, false, true},
    };
    NavMeshAgent& a = agent({0, 0, 0});
    for (const Case& c : cases) {
        // Without this the previous case's plan could survive: the fourth row ends planned for x =
        // -0.25, only 0.25 from where the fifth begins.
        a.resetPath();
        a.stoppingDistance = c.stopping;
        ASSERT_TRUE(a.warp(c.start)) << c.what;
        ASSERT_TRUE(a.setDestination(c.first)) << c.what;
        // This is the point the agent has planned for, not the one last asked for, so comparing it
        // after the second request shows whether a new plan was made.
        const Vector3 planned = a.destination();
        ASSERT_TRUE(a.setDestination(c.second)) << c.what;
        EXPECT_EQ(!approxEqual(a.destination(), planned, 1e-4f), c.replanned) << c.what;
        EXPECT_EQ(a.arrived(), c.arrived) << c.what;
    }

    // Put somewhere else, an agent that had arrived sets out for the same target again.
    ASSERT_TRUE(a.warp({-10, 0, 0}));
    // The same target as the last row's second one, now about 10 units away, so the earlier
    // arrival must not carry over.
    ASSERT_TRUE(a.setDestination({0.25f, 0, 0}));
    EXPECT_FALSE(a.arrived());
    run(5);
    EXPECT_TRUE(a.arrived());
    EXPECT_LT(Vector3::distance(a.transform().position(), {0.25f, 0, 0}), 1.25f);
}

TEST_F(NavFixture, TargetCreepingBySmallStepsIsStillFollowed) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-10, 0, 0});
    a.stoppingDistance = 1.2f;
    // The furthest the planned point may lag behind the target, here 0.3.
    const float replan = NavMeshAgent::kReplanFraction * a.stoppingDistance;
    // 5 cm a frame: no single step is far enough for a new plan.
    Vector3 goal{0, 0, -6};
    for (int i = 0; i < 240; ++i) {
        goal.z += 0.05f;
        a.setDestination(goal);
        world.frame(1.0 / 60);
        // The lag is measured from the planned point. Comparing each request with the one before
        // would see 0.05 every time and never plan again, while the target walks 12 units away.
        ASSERT_LE(Vector3::distance(a.destination(), goal), replan + 1e-3f) << i;
    }
    // The target now stands still at about z = 6 for 5 seconds, which lets the agent catch up.
    for (int i = 0; i < 300; ++i) {
        a.setDestination(goal);
        world.frame(1.0 / 60);
    }
    EXPECT_TRUE(a.arrived());
    const Vector3 p = a.transform().position();
    // The agent stops relative to its planned point, which may itself be a replan distance from
    // the goal, so the two allowances add up.
    EXPECT_LE(Vector3::distance({p.x, 0, p.z}, goal), a.stoppingDistance + replan + 0.05f);
}

TEST_F(NavFixture, DisabledAgentStandsStillAndCarriesOnWhenEnabled) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 5}));
    run(1);
    a.setEnabled(false);
    const Vector3 held = a.transform().position();
    // Shows that the agent was really on its way before it was disabled; otherwise standing still
    // would prove nothing.
    EXPECT_GT(held.x, -9.0f);
    run(1);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_EQ(a.velocity(), Vector3::zero());
    // A disabled agent is off the mesh, yet its destination is kept: no new one is set below
    // before it arrives.
    EXPECT_FALSE(a.isOnNavMesh());

    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    run(10);
    EXPECT_TRUE(a.arrived());
    EXPECT_LT(Vector3::distance(a.transform().position(), {10, 0, 5}), 0.1f);
}

TEST_F(NavFixture, StoppedAgentKeepsItsPathAndResumes) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-10, 0, 0});
    a.updateRotation = false;
    // A heading unlike the direction of travel along +X, so that any turning by the agent would
    // show.
    const Quaternion facing = Quaternion::euler(0, 200, 0);
    a.transform().setRotation(facing);
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    run(0.5f);
    a.isStopped = true;
    // Leaves a few frames for braking before the resting position is noted.
    run(0.1f);
    const Vector3 held = a.transform().position();
    run(1);
    EXPECT_TRUE(approxEqual(a.transform().position(), held, 1e-4f));
    EXPECT_TRUE(a.hasPath());
    a.isStopped = false;
    run(10);
    EXPECT_TRUE(a.arrived());
    // Moved all the way without turning the object.
    EXPECT_TRUE(approxEqual(a.transform().rotation(), facing, 1e-4f));
}

TEST_F(NavFixture, AgentFacesWhereItWalksWhenRotationIsUpdated) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({0, 0, -10});
    a.angularSpeed = 720;
    ASSERT_TRUE(a.setDestination({0, 0, 10}));
    run(1);
    const Vector3 dir = a.velocity().normalized();
    // A dot product above 0.99 means the facing is within about 8 degrees of the movement.
    EXPECT_GT(Vector3::dot(a.transform().forward(), dir), 0.99f);
}

TEST_F(NavFixture, WarpAndOutsideMovesPutTheAgentWhereAsked) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-10, 0, 0});
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    run(0.5f);
    EXPECT_TRUE(a.warp({5, 0, 8}));
    EXPECT_TRUE(approxEqual(a.transform().position(), {5, 0, 8}, 1e-3f));
    run(0.2f);
    EXPECT_NEAR(a.transform().position().z, 8.0f, 0.5f);  // from the new place, not the old
    EXPECT_FALSE(a.warp({100, 0, 0}));                    // off the mesh
    // The refused warp has left the agent without a place on the mesh, so it cannot take a
    // destination until it is put back.
    EXPECT_FALSE(a.setDestination({0, 0, 0}));

    // Moving the object directly works as a warp too.
    a.transform().setPosition({-5, 0, -5});
    // The direct move may only be noticed when a frame runs. If the first request is refused, a
    // tenth of a second passes and it is made again.
    ASSERT_TRUE(a.setDestination({-5, 0, 5}) || (run(0.1f), a.setDestination({-5, 0, 5})));
    run(5);
    EXPECT_TRUE(a.arrived());
    EXPECT_NEAR(a.transform().position().x, -5.0f, 0.2f);
}

TEST_F(NavFixture, PushedAgentKeepsItsPathAndPace) {
    // As a body rubbing past a post is pushed each frame: a warp would throw the path away
    // and start the agent again from standing.
    ground();
    wall();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshAgent& a = agent({-3, 0, -7});
    const Vector3 goal{-3, 0, 7};
    ASSERT_TRUE(a.setDestination(goal));
    run(1);
    const float pace = a.velocity().magnitude();
    // The pushes are judged against this pace, so the agent has to be near full speed before they
    // begin.
    ASSERT_GT(pace, 0.9f * a.speed);
    // A failed ASSERT in here leaves only the lambda; the test itself goes on with the next
    // statement.
    auto push = [&](Vector3 by, int frames) {
        for (int i = 0; i < frames; ++i) {
            a.transform().setPosition(a.transform().position() + by);
            world.frame(1.0 / 60);
            ASSERT_GT(a.velocity().magnitude(), 0.9f * pace) << "push " << i;
            ASSERT_FALSE(a.pathPending()) << "push " << i;
        }
    };
    push({-0.02f, 0, 0.01f}, 20);
    // Pushed into the wall, it stays on the mesh, outside the wall's cut-out.
    push({0.4f, 0, 0}, 10);
    EXPECT_LT(a.transform().position().x, -1.4f);
    run(10);
    EXPECT_TRUE(a.arrived());
    EXPECT_LT(Vector3::distance(a.transform().position(), goal), 0.1f);
}

TEST_F(NavFixture, SamplingFindsTheNearestMeshPointOnlyWithinTheDistanceAndMask) {
    ground();
    wall();
    ASSERT_TRUE(NavMesh::build(world));
    struct Case {
        Vector3 point;
        float maxDistance;
        int mask;
        bool found;
        const char* what;
    };
    // The first point is 1 above the ground, within a radius of 2 but not 0.5. The origin is at
    // least 1 from the wall's faces, and the mesh keeps further off still, so 0.5 fails there and
    // 3 succeeds.
    const Case cases[] = {
        {{5, 1, 5}, 2, NavMesh::kAllAreas, true, "just above the ground"},
        {{5, 1, 5}, 0.5f, NavMesh::kAllAreas, false, "above the ground, radius too small"},
        {{0, 0, 0}, 0.5f, NavMesh::kAllAreas, false, "inside the wall's cut-out"},
        {{0, 0, 0}, 3, 1 << NavMesh::kWalkableArea, true, "next to the wall"},
        {{60, 0, 0}, 5, NavMesh::kAllAreas, false, "far off the ground"},
        {{5, 0, 5}, 2, 0, false, "no area selected"},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::samplePosition(world, c.point, hit, c.maxDistance, c.mask), c.found)
            << c.what;
        EXPECT_EQ(hit.hit, c.found) << c.what;
        // The remaining fields describe a point on the mesh, so they are checked only when one was
        // found.
        if (!c.found) continue;
        EXPECT_LE(hit.distance, c.maxDistance) << c.what;
        EXPECT_NEAR(hit.position.y, 0.0f, 0.25f) << c.what;
        EXPECT_EQ(hit.mask, 1) << c.what;
        EXPECT_GE(std::fabs(hit.position.x), 1.0f) << c.what;  // never inside the wall
    }
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::samplePosition(world, {5, 1, 5}, hit, 2, NavMesh::kAllAreas));
    EXPECT_NEAR(hit.position.x, 5.0f, 0.01f);
    EXPECT_NEAR(hit.position.z, 5.0f, 0.01f);
    EXPECT_NEAR(hit.distance, 1.0f, 0.25f);
}

TEST_F(NavFixture, MeshFollowsATiltedWalkableBox) {
    // A ramp 20 long rising 15 degrees towards +z, its top face through the origin.
    NavMeshSource& ramp = box("Ramp", NavMeshSourceKind::Walkable, {0, 0, 0}, {6, 0.2f, 20});
    // Lowering the box by half its thickness puts the top face through the object's origin, so
    // tilting the object leaves that face passing through the origin.
    ramp.center = {0, -0.1f, 0};
    ramp.transform().setEulerAngles({-15, 0, 0});
    ASSERT_TRUE(NavMesh::build(world));
    // The height gained per unit of z, about 0.268, which puts the surface near 1.6 at z = 6. Each
    // probe starts 0.5 above that.
    const float slope = std::tan(15 * math::kDeg2Rad);
    for (float z : {-6.0f, 0.0f, 6.0f}) {
        NavMeshHit hit;
        ASSERT_TRUE(
            NavMesh::samplePosition(world, {0, z * slope + 0.5f, z}, hit, 1, NavMesh::kAllAreas))
            << z;
        EXPECT_NEAR(hit.position.y, z * slope, 0.15f) << z;
    }
}

TEST_F(NavFixture, TriangulationAndPathsKeepOutOfObstacles) {
    ground();
    wall();
    ASSERT_TRUE(NavMesh::build(world));
    NavMeshTriangulation tri = NavMesh::triangulation(world);
    ASSERT_FALSE(tri.indices.empty());
    ASSERT_EQ(tri.indices.size() % 3, 0u);
    EXPECT_EQ(tri.areas.size(), tri.indices.size() / 3);
    float area = 0;
    for (std::size_t i = 0; i < tri.indices.size(); i += 3) {
        // at() throws on an index outside the vertices, so a bad index fails the test rather than
        // reading stray memory.
        const Vector3 a = tri.vertices.at(static_cast<std::size_t>(tri.indices[i]));
        const Vector3 b = tri.vertices.at(static_cast<std::size_t>(tri.indices[i + 1]));
        const Vector3 c = tri.vertices.at(static_cast<std::size_t>(tri.indices[i + 2]));
        const Vector3 mid = (a + b + c) / 3.0f;
        EXPECT_FALSE(std::fabs(mid.x) < 1.0f && std::fabs(mid.z) < 8.0f) << "inside the wall";
        EXPECT_LE(std::fabs(mid.x), 20.0f);
        area += Vector3::cross(b - a, c - a).magnitude() / 2;
    }
    // The ground less the agent's clearance at its edges and round the wall.
    EXPECT_GT(area, 38.0f * 38.0f - 3.5f * 18.0f);
    // The bounds are 1381 and 1568. Overlapping triangles would push the sum up, and a hole in the
    // mesh would pull it down.
    EXPECT_LT(area, 40.0f * 40.0f - 2.0f * 16.0f);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(world, {-10, 0, 0}, {10, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // A straight line would have just two corners; going round the wall needs at least one between
    // start and end.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_TRUE(approxEqual(path.corners.front(), {-10, 0, 0}, 0.2f));
    EXPECT_TRUE(approxEqual(path.corners.back(), {10, 0, 0}, 0.2f));
    // Round an end of the wall, clear of it by about the agent's radius.
    for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
        EXPECT_GT(std::fabs(path.corners[i].z), 8.3f);
        EXPECT_GT(std::fabs(path.corners[i].x), 1.3f);
    }
}

TEST_F(NavFixture, SceneWithoutWalkableGeometrySaysSoOnceAndNothingMoves) {
    // Has to exist before the scene is announced, so that the warning is among the captured lines.
    LogCapture cap;
    wall();
    NavMeshAgent& a = agent({0, 0, 0});
    world.notifySceneLoaded();
    EXPECT_FALSE(NavMesh::exists(world));
    EXPECT_FALSE(a.setDestination({5, 0, 5}));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::samplePosition(world, {0, 0, 0}, hit, 100, NavMesh::kAllAreas));
    EXPECT_FALSE(hit.hit);
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::calculatePath(world, {0, 0, 0}, {1, 0, 1}, NavMesh::kAllAreas, path));
    EXPECT_TRUE(NavMesh::triangulation(world).indices.empty());
    run(1);
    EXPECT_EQ(a.transform().position(), Vector3::zero());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(cap.count("NavMesh: the scene has no walkable geometry; agents stay still and "
                        "sampling fails"),
              1);
    // The failed queries and the frames above must add no lines of their own.
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST_F(NavFixture, SceneDataBuildsTheMeshAtLoadAndDestroyedAgentsLeaveTheCrowd) {
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "NavMeshSource", "kind": "Walkable", "size": [40, 1, 40]}]},
        {"name": "Wall", "transform": {"position": [0, 2, 0], "rotation": [0, 90, 0]},
         "components": [{"type": "NavMeshSource", "kind": "Obstacle", "size": [2, 4, 16]}]},
        {"name": "A", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1}]},
        {"name": "B", "transform": {"position": [2, 0, -10]},
         "components": [{"type": "NavMeshAgent"}]}
    ]})");
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), scene, "nav.json");
    // Loading only creates the objects; the mesh is expected once the scene has been announced as
    // loaded.
    world.notifySceneLoaded();
    ASSERT_TRUE(NavMesh::exists(world));
    auto* a = world.find("A")->getComponent<NavMeshAgent>();
    auto* b = world.find("B")->getComponent<NavMeshAgent>();
    EXPECT_EQ(a->speed, 6.0f);
    ASSERT_TRUE(a->setDestination({0, 0, 10}));
    ASSERT_TRUE(b->setDestination({2, 0, 10}));
    run(0.5f);
    // Destroyed in the middle of its walk, so the frames that follow would touch a dead agent if
    // the crowd still held it. The pointer b must not be used from here on.
    world.destroy(b->gameObject());
    // The wall is turned across the way from z = -10 to z = 10.
    float widest = 0;
    for (int i = 0; i < 60 * 15 && !a->arrived(); ++i) {
        world.frame(1.0 / 60);
        // The 90 degree yaw lays the wall's long side along x from -8 to 8, so here the detour
        // shows in x rather than z.
        widest = std::max(widest, std::fabs(a->transform().position().x));
    }
    EXPECT_TRUE(a->arrived());
    EXPECT_GT(widest, 8.0f);
    EXPECT_LE(Vector3::distance(a->transform().position(), {0, 0, 10}), 1.01f);
}

TEST_F(NavFixture, CrowdGrowsPastItsFirstCapacity) {
    ground();
    ASSERT_TRUE(NavMesh::build(world));
    // These pointers are kept while more agents are created, so the test relies on components
    // staying where they are in memory.
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        // Ten rows of ten, 3.5 apart, from -17 to 14.5. Each agent's goal is 1.5 further in x and
        // z, at most 16, which is still well inside the ground.
        NavMeshAgent& a = agent({-17.0f + static_cast<float>(i % 10) * 3.5f, 0,
                                 -17.0f + static_cast<float>(i / 10) * 3.5f});
        agents.push_back(&a);
        ASSERT_TRUE(a.setDestination(a.transform().position() + Vector3{1.5f, 0, 1.5f})) << i;
    }
    run(3);
    int arrived = 0;
    for (NavMeshAgent* a : agents) arrived += a->arrived() ? 1 : 0;
    // Counts arrivals rather than accepted destinations, so an agent that was taken on but never
    // moved would show as well.
    EXPECT_EQ(arrived, 100);
}

}  // namespace
}  // namespace ember
