/*
 * Checks rays, sphere casts, overlaps and the static geometry list against small scenes whose
 * distances can be worked out by hand. No test here steps the world, so a query has to take in
 * objects just created, moved or resized by itself. Box sizes are full edge lengths: a unit box at
 * z 5 has its near face at 4.5.
 */
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

namespace ember::test {
namespace {

class Raycast : public PhysicsFixture {};

TEST_F(Raycast, LayerTwoIsSkippedUnlessTheMaskNamesIt) {
    GameObject& wall = box("Wall", {0, 0, 5});
    wall.setLayer(kIgnoreRaycastLayer);
    struct Case {
        int mask;
        bool hits;
    };
    // The default mask leaves the ignored layer out, while its own bit or the mask of all layers
    // finds the wall. Layer 0 alone misses, since the wall is no longer on it.
    for (const Case c : {Case{kDefaultRaycastLayers, false}, Case{1 << kIgnoreRaycastLayer, true},
                         Case{kAllLayers, true}, Case{1 << 0, false}}) {
        RaycastHit hit;
        EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask), c.hits)
            << "mask " << c.mask;
    }
    wall.setLayer(0);
    EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
    // Only bit 0 is cleared here, which is the layer the wall has just been put on.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~1));
}

TEST_F(Raycast, StopsAtItsLength) {
    box("Wall", {0, 0, 10});  // near face at 9.5
    struct Case {
        float length;
        bool hits;
    };
    for (const Case c :
         {Case{5, false}, Case{9.49f, false}, Case{9.51f, true}, Case{math::kInfinity, true}}) {
        RaycastHit hit;
        EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, c.length), c.hits) << c.length;
        if (c.hits) {
            EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
        }
    }
}

TEST_F(Raycast, FirstHitIsTheNearestWhateverTheOrderOfCreation) {
    box("Far", {0, 0, 15});
    sphere("Near", {0, 0, 3}, 0.5f);
    box("Middle", {0, 0, 10}, {4, 4, 1});
    RaycastHit hit;
    // The direction has length 2, but the distance is expected in world units: from z -20 to the
    // sphere's near side at 3 - 0.5 = 2.5 is 22.5. Measured in multiples of the direction it would
    // be 11.25.
    ASSERT_TRUE(physics().raycast({0, 0, -20}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    EXPECT_NEAR(hit.distance, 22.5f, 1e-4f);
    EXPECT_TRUE(approxEqual(hit.point, {0, 0, 2.5f}, 1e-4f));
    EXPECT_TRUE(approxEqual(hit.normal, {0, 0, -1}, 1e-4f));

    // Unlike the single ray, this one must list the hits sorted by distance, although the far box
    // was created first.
    std::vector<RaycastHit> all = physics().raycastAll({0, 0, -20}, {0, 0, 1});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject->name(), "Near");
    EXPECT_EQ(all[1].gameObject->name(), "Middle");
    EXPECT_EQ(all[2].gameObject->name(), "Far");
}

TEST_F(Raycast, TriggersOnlyWhenAskedFor) {
    box("Zone", {0, 0, 5}, {2, 2, 2}, true);
    box("Wall", {0, 0, 10});
    RaycastHit hit;
    // Without a trigger argument the ray passes through the nearer zone.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, math::kInfinity, kAllLayers,
                                  QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject->name(), "Zone");
}

TEST_F(Raycast, SeesStaticCollidersWhereCodeMovedThem) {
    GameObject& wall = box("Wall", {0, 0, 5});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
    wall.transform().setPosition({0, 50, 5});
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
    RaycastHit hit;
    EXPECT_TRUE(physics().raycast({0, 50, 0}, {0, 0, 1}, hit, 100.0f));
    // A size change reaches the query as well.
    wall.getComponent<BoxCollider>()->setSize({1, 1, 5});
    ASSERT_TRUE(physics().raycast({0, 50, 0}, {0, 0, 1}, hit, 100.0f));
    // A depth of 5 around the centre at z 5 puts the near face at 5 - 2.5 = 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(Raycast, ReportsTheChildColliderAndItsBody) {
    GameObject& car = world.createObject("Car");
    Rigidbody& rb = body(car, true);
    GameObject& door = box("Door", {0, 0, 0});
    door.transform().setParent(&car.transform());
    door.transform().setLocalPosition({0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The hit names the object that holds the collider, while the body comes from its parent.
    EXPECT_EQ(hit.gameObject.get(), &door);
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    EXPECT_EQ(door.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    // The body moves, its child collider with it.
    car.transform().setPosition({0, 0, 10});
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The car at 10 plus the door's local 5 puts the door's centre at 15 and its near face at
    // 14.5.
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
}

TEST_F(Raycast, IgnoresTheColliderItStartsIn) {
    box("Room", {0, 0, 0}, {10, 10, 10});
    box("Wall", {0, 0, 20});
    RaycastHit hit;
    // The ray starts at the room's centre and leaves through its side at z 5, which must not count
    // as a hit either.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST_F(Raycast, RefusesZeroDirectionsAndNegativeLengths) {
    box("Wall", {0, 0, 5});
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
}

TEST_F(Raycast, SphereCastAndOverlapSphere) {
    box("Wall", {0, 0, 10});
    box("Ledge", {3, 0, 10});
    RaycastHit hit;
    // Passes beside the wall as a ray, touches it as a fat sphere.
    EXPECT_FALSE(physics().raycast({0.9f, 0, 0}, {0, 0, 1}, hit));
    // The wall's edge is at x 0.5, so the path at 0.9 passes it by 0.4, within the radius of 0.5.
    // At contact the centre is sqrt(0.25 - 0.16) = 0.3 before the face at 9.5, which gives 9.2.
    ASSERT_TRUE(physics().sphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    // It meets the wall's vertical edge.
    EXPECT_NEAR(hit.distance, 9.2f, 1e-3f);
    EXPECT_TRUE(approxEqual(hit.point, {0.5f, 0, 9.5f}, 1e-3f));

    // The gap between the boxes runs from x 0.5 to 2.5. From its middle each side is 1 away, so a
    // radius of 1.1 reaches both and 0.9 neither.
    std::vector<Ref<Collider>> near = physics().overlapSphere({1.5f, 0, 10}, 1.1f);
    EXPECT_EQ(near.size(), 2u);
    EXPECT_TRUE(physics().overlapSphere({1.5f, 0, 10}, 0.9f).empty());
}

TEST_F(Raycast, StaticGeometryListsSolidCollidersWithoutBodies) {
    box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    GameObject& crate = box("Crate", {0, 5, 0});
    body(crate);
    GameObject& pillar = world.createObject("Pillar");
    pillar.transform().setPosition({5, 0, 0});
    auto* capsule = pillar.addComponent<CapsuleCollider>();
    capsule->setRadius(1);
    capsule->setHeight(6);
    std::vector<StaticShape> shapes = Physics::staticGeometry(world);
    // The zone is left out as a trigger and the crate because it has a body.
    ASSERT_EQ(shapes.size(), 2u);
    for (const StaticShape& s : shapes) {
        if (s.gameObject->name() == "Ground") {
            EXPECT_TRUE(approxEqual(s.halfExtents, {50, 0.5f, 50}));
            // Corner 7 has the largest x, y and z: the centre (0, -0.5, 0) plus the half extents
            // (50, 0.5, 50).
            EXPECT_TRUE(approxEqual(s.corners()[7], {50, 0, 50}));
        } else {
            EXPECT_EQ(s.gameObject->name(), "Pillar");
            // A capsule is described by its enclosing box: the radius across, and half the height
            // of 6, caps included, along y.
            EXPECT_TRUE(approxEqual(s.halfExtents, {1, 3, 1}));
        }
    }
}

}  // namespace
}  // namespace ember::test
