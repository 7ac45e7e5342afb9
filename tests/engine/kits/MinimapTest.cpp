/*
 * Checks a map object that hangs 50 units above its target and looks straight down, and the
 * conversion of world points to map coordinates. Setting a target moves the map at once; after
 * that each world frame brings it along. Map coordinates run from 0 to 1 across the visible area,
 * with the target at the middle.
 */
#include "engine/kits/minimap/Minimap.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ember {
namespace {

void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
void expectNear(const Vector2& a, const Vector2& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

class MinimapTest : public ::testing::Test {
  protected:
    World world;
    // The world must be declared before the objects made from it, since members are initialised in
    // this order.
    GameObject& hero = world.createObject("Hero");
    GameObject& mapObject = world.createObject("MiniMap");
    Minimap* map = mapObject.addComponent<Minimap>();
};

TEST_F(MinimapTest, FollowsItsTargetEveryFrameFromAboveLookingDown) {
    hero.transform().setPosition({3, 1, 4});
    hero.transform().setEulerAngles({0, 70, 0});
    map->setTarget(&hero.transform());
    expectNear(mapObject.transform().position(), {3, 51, 4});  // at once, not a frame late

    for (int i = 0; i < 10; ++i) {
        hero.transform().translate({0, 0, 1});
        world.frame(1.0 / 60);
        expectNear(mapObject.transform().position(),
                   hero.transform().position() + Vector3{0, 50, 0});
    }
    expectNear(mapObject.transform().forward(), {0, -1, 0});
    expectNear(mapObject.transform().up(), {0, 0, 1});  // north up while not rotating
}

TEST_F(MinimapTest, MapPointsFollowZoomAndRotation) {
    // The size is half the extent shown, so 20 covers 40 units: a point 10 north lands at 0.5 +
    // 10/40 = 0.75.
    map->size = 20;
    map->setTarget(&hero.transform());
    struct Case {
        Vector3 point;
        Vector2 north, heading;
    };
    // Hero at the origin facing +X (east).
    hero.transform().setEulerAngles({0, 90, 0});
    // With rotation on, the hero's heading is up on the map. Facing east, a point to the north is
    // on the left, at 0.25. Points off the map are not clamped: -40 gives 0.5 - 40/40 = -0.5.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {{0, 0, 10}, {0.5f, 0.75f}, {0.25f, 0.5f}},   // north
        {{10, 0, 0}, {0.75f, 0.5f}, {0.5f, 0.75f}},   // east, ahead of the hero
        {{-40, 7, 0}, {-0.5f, 0.5f}, {0.5f, -0.5f}},  // off the map, height ignored
    };
    for (bool rotate : {false, true}) {
        map->rotateWithTarget = rotate;
        world.frame(1.0 / 60);
        for (const Case& c : cases) {
            SCOPED_TRACE(rotate ? "turning with the hero" : "north up");
            expectNear(map->worldToMap(c.point), rotate ? c.heading : c.north);
        }
    }
}

TEST_F(MinimapTest, WithoutATargetItStaysWhereItIs) {
    mapObject.transform().setPosition({1, 2, 3});
    world.frame(1.0 / 60);
    expectNear(mapObject.transform().position(), {1, 2, 3});

    // Setting the target lifts the map to 50 above the origin. Once the hero is destroyed the
    // target reads as null and the map keeps that last place.
    map->setTarget(&hero.transform());
    world.destroy(hero);
    world.frame(1.0 / 60);
    EXPECT_EQ(map->getTarget(), nullptr);
    world.frame(1.0 / 60);
    expectNear(mapObject.transform().position(), {0, 50, 0});
}

}  // namespace
}  // namespace ember
