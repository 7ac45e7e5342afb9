// World poses through the hierarchy: the cache must follow every change above a transform.

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace ember::test {
namespace {

// Rotations leave small rounding errors, so poses are compared with a tolerance on each axis.
void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
  protected:
    Transform& make(const char* name, Transform* parent = nullptr) {
        return world.createObject(name, parent).transform();
    }
    World world;
};

TEST_F(TransformTest, AChildFollowsEveryChangeAboveItOnceRead) {
    Transform& a = make("a");
    Transform& b = make("b", &a);
    Transform& c = make("c", &b);
    c.setLocalPosition({0, 0, 1});
    expectNear(c.position(), {0, 0, 1});  // read: the chain is now cached

    a.setLocalPosition({10, 0, 0});
    expectNear(c.position(), {10, 0, 1});
    b.setLocalEulerAngles({0, 90, 0});  // the child swings round b
    // A quarter turn about y takes the offset (0,0,1) to (1,0,0); with a at x = 10 that gives 11.
    expectNear(c.position(), {11, 0, 0});
    a.setLocalScale({2, 2, 2});
    // The scale of a doubles the offset below it but not its own position: 10 + 2 * 1 = 12.
    expectNear(c.position(), {12, 0, 0});
    expectNear(c.lossyScale(), {2, 2, 2});
    // Two changes above before any read below.
    a.setLocalPosition({0, 0, 0});
    b.setLocalPosition({0, 5, 0});
    // b sits 5 up in a space scaled by 2, so at y = 10, and the turned offset of c adds 2 in x.
    expectNear(c.position(), {2, 10, 0});
    // The direction keeps unit length despite the scale above it.
    expectNear(c.forward(), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingMovesTheCachedPoseWithTheNewParent) {
    Transform& left = make("left");
    Transform& right = make("right");
    left.setPosition({-5, 0, 0});
    right.setPosition({5, 0, 0});
    Transform& item = make("item", &left);
    item.setLocalPosition({0, 1, 0});
    expectNear(item.position(), {-5, 1, 0});

    // With false the local position (0,1,0) is kept, so the item jumps to its new parent.
    item.setParent(&right, false);
    expectNear(item.position(), {5, 1, 0});
    item.setParent(&left, true);  // the world pose stays
    expectNear(item.position(), {5, 1, 0});
    // The local position is worked out anew: world x 5 less the parent's -5 is 10.
    expectNear(item.localPosition(), {10, 1, 0});
    left.setPosition({0, 0, 0});
    expectNear(item.position(), {10, 1, 0});
}

TEST_F(TransformTest, HierarchyVersionChangesWhenAParentMovesAndNotOtherwise) {
    Transform& parent = make("parent");
    Transform& child = make("child", &parent);
    Transform& other = make("other");
    // The pose is read first, so that the version noted belongs to a pose already worked out.
    child.position();
    const auto seen = child.hierarchyVersion();
    other.setPosition({1, 2, 3});
    EXPECT_EQ(child.hierarchyVersion(), seen);
    parent.setPosition({1, 0, 0});
    EXPECT_NE(child.hierarchyVersion(), seen);
}

}  // namespace
}  // namespace ember::test
