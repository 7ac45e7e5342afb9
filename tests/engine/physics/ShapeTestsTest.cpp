/*
 * Feeds tables of hand-computed cases to the bare geometry functions: a ray against a shape, two
 * shapes against each other, and a moving sphere against a box. No world or step is involved, as
 * the helpers fill a Geom directly. Each case has a name that is printed on failure, so one run
 * reports all the rows that fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ShapeTests.h"

namespace ember::shapes {
namespace {

// The second argument holds half extents, unlike the physics fixture's box(), which takes full
// sizes. Angles are in degrees.
Geom box(Vector3 c, Vector3 h, Vector3 euler = Vector3::zero()) {
    Geom g;
    g.kind = Kind::Box;
    g.center = c;
    g.halfExtents = h;
    g.setRotation(Quaternion::euler(euler));
    return g;
}
Geom sphere(Vector3 c, float r) {
    Geom g;
    g.kind = Kind::Sphere;
    g.center = c;
    g.radius = r;
    return g;
}
// halfSegment is half the distance between the cap centres, so the capsule reaches halfSegment + r
// along its axis: 1.5 + 0.5 = 2 in the ray cases. Axes 0, 1 and 2 are x, y and z before the
// rotation.
Geom capsule(Vector3 c, float r, float halfSegment, int axis = 1, Vector3 euler = Vector3::zero()) {
    Geom g;
    g.kind = Kind::Capsule;
    g.center = c;
    g.radius = r;
    g.halfSegment = halfSegment;
    g.axis = axis;
    g.setRotation(Quaternion::euler(euler));
    return g;
}

TEST(ShapeTests, Rays) {
    struct Case {
        const char* name;
        Geom shape;
        Vector3 origin, direction;
        float maxDistance;
        bool hits;
        float distance;
        Vector3 normal;
    };
    // A box of half extent 1 turned by 45 degrees about y has its corner this far from its centre,
    // so the ray meets it at 5 - 1.414 = 3.586.
    const float diag = std::sqrt(2.0f);
    // A ray that starts inside a shape counts as a miss. For the capsule lying along x, the cap's
    // centre is at x 1.5 and the ray at 1.9 passes 0.4 beside it. That leaves a depth of sqrt(0.25
    // - 0.16) = 0.3, so the distance is 4.7 and the normal is (0.4, 0, -0.3) / 0.5 = (0.8, 0,
    // -0.6).
    const Case cases[] = {
        {"box face", box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
        {"turned box corner",
         box({5, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         {0, 0, 0},
         {1, 0, 0},
         100,
         true,
         5 - diag,
         {-1 / diag, 0, -1 / diag}},
        {"box too far", box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
        {"box behind", box({0, 0, -5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
        {"inside box", box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
        {"parallel beside box",
         box({0, 0, 5}, {1, 1, 1}),
         {0, 1.5f, 0},
         {0, 0, 1},
         100,
         false,
         0,
         {}},
        {"sphere", sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
        {"sphere grazed",
         sphere({0, 0.99f, 5}, 1),
         {0, 0, 0},
         {0, 0, 1},
         100,
         true,
         5 - std::sqrt(1 - 0.99f * 0.99f),
         {}},
        {"capsule side",
         capsule({0, 0, 5}, 0.5f, 1.5f),
         {0, 1, 0},
         {0, 0, 1},
         100,
         true,
         4.5f,
         {0, 0, -1}},
        {"capsule cap along its axis",
         capsule({0, 0, 0}, 0.5f, 1.5f),
         {0, 10, 0},
         {0, -1, 0},
         100,
         true,
         8,
         {0, 1, 0}},
        {"capsule lying along x, on its cap",
         capsule({0, 0, 5}, 0.5f, 1.5f, 0),
         {1.9f, 0, 0},
         {0, 0, 1},
         100,
         true,
         4.7f,
         {0.8f, 0, -0.6f}},
        {"beside capsule cap",
         capsule({0, 0, 5}, 0.5f, 1.5f),
         {0, 2.1f, 0},
         {0, 0, 1},
         100,
         false,
         0,
         {}},
    };
    for (const Case& c : cases) {
        Hit hit;
        const bool got = raycast(c.shape, c.origin, c.direction, c.maxDistance, hit);
        EXPECT_EQ(got, c.hits) << c.name;
        // Without a hit on both sides there is nothing to compare, and a mismatch has been
        // reported already.
        if (!got || !c.hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        // A zero normal in the table means that it is not checked, as for the grazed sphere.
        if (c.normal != Vector3::zero()) {
            EXPECT_TRUE(approxEqual(hit.normal, c.normal, 1e-4f)) << c.name;
        }
    }
}

TEST(ShapeTests, Overlaps) {
    struct Case {
        const char* name;
        Geom a, b;
        bool overlap;
    };
    // Pairs of cases lie just on either side of contact. A sphere at (1.5, 1.5) is 0.71 from the
    // box's corner, beyond its radius of 0.6, while at (1.4, 1.4) it is 0.57 away and overlaps.
    // The crossed capsules touch up to 1, the sum of their radii, so 0.9 overlaps and 1.1 does
    // not.
    const Case cases[] = {
        {"boxes apart", box({0, 0, 0}, {1, 1, 1}), box({2.1f, 0, 0}, {1, 1, 1}), false},
        {"boxes touching", box({0, 0, 0}, {1, 1, 1}), box({1.9f, 0, 0}, {1, 1, 1}), true},
        // The bounding boxes overlap; the turned boxes do not (only the edge axes tell).
        {"turned boxes corner to corner", box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         box({2.5f, 0, 2.5f}, {1, 1, 1}, {0, 45, 0}), false},
        {"turned box into a face", box({0, 0, 0}, {1, 1, 1}),
         box({2.3f, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
        {"sphere near box corner", box({0, 0, 0}, {1, 1, 1}), sphere({1.5f, 1.5f, 0}, 0.6f), false},
        {"sphere on box corner", box({0, 0, 0}, {1, 1, 1}), sphere({1.4f, 1.4f, 0}, 0.6f), true},
        {"capsule above box", box({0, 0, 0}, {1, 1, 1}), capsule({0, 2.6f, 0}, 0.5f, 1), false},
        {"capsule across box edge", box({0, 0, 0}, {1, 1, 1}), capsule({1.3f, 1.3f, 0}, 0.5f, 2, 2),
         true},
        {"capsule beside box edge", box({0, 0, 0}, {1, 1, 1}), capsule({1.4f, 1.4f, 0}, 0.5f, 2, 2),
         false},
        {"crossed capsules", capsule({0, 0, 0}, 0.5f, 2, 0), capsule({0, 0.9f, 0}, 0.5f, 2, 2),
         true},
        {"crossed capsules apart", capsule({0, 0, 0}, 0.5f, 2, 0),
         capsule({0, 1.1f, 0}, 0.5f, 2, 2), false},
        {"sphere and capsule cap", capsule({0, 0, 0}, 0.5f, 1), sphere({0, 1.9f, 0}, 0.5f), true},
        {"sphere above capsule cap", capsule({0, 0, 0}, 0.5f, 1), sphere({0, 2.1f, 0}, 0.5f),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlaps(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on the order of the arguments, which matters for pairs of
        // different kinds.
        EXPECT_EQ(overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(ShapeTests, SphereCastMeetsFacesEdgesAndCorners) {
    const Geom b = box({0, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        Vector3 origin;
        bool hits;
        float distance;
        Vector3 point;
    };
    // The path runs 0.2 above the box's edge, so at contact the centre is sqrt(0.5 * 0.5 - 0.2 *
    // 0.2) = 0.458 before the face, after 3.542 of travel. At the corner both offsets count: 0.04
    // + 0.04 = 0.08.
    const float edge = 5 - 1 - std::sqrt(0.25f - 0.04f);
    const Case cases[] = {
        {"face", {0, 0, -5}, true, 3.5f, {0, 0, -1}},
        {"edge", {0, 1.2f, -5}, true, edge, {0, 1, -1}},
        {"corner", {1.2f, 1.2f, -5}, true, 5 - 1 - std::sqrt(0.25f - 0.08f), {1, 1, -1}},
        {"past the edge", {0, 1.6f, -5}, false, 0, {}},
    };
    for (const Case& c : cases) {
        Hit hit;
        const bool got = sphereCast(b, c.origin, {0, 0, 1}, 0.5f, 100, hit);
        EXPECT_EQ(got, c.hits) << c.name;
        if (!got || !c.hits) continue;
        // The distance is how far the sphere's centre travels, whereas the point is where its
        // surface touches the box.
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_TRUE(approxEqual(hit.point, c.point, 1e-3f)) << c.name;
    }
}

}  // namespace
}  // namespace ember::shapes
