/*
 * Checks rotations against tables of expected directions and against one another: they are built
 * from Euler angles, an axis and angle, a look direction or a pair of vectors, then applied,
 * interpolated and compared within a tolerance. Angles are in degrees, and the expected values fix
 * the axes as +X right, +Y up and +Z forward. Exact equality is kept for inputs that must give
 * identity itself, such as a zero direction or a zero quaternion. The tables run in loops under
 * SCOPED_TRACE, so a failure names its input.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/MathTestUtil.h"

namespace ember {
namespace {

TEST(Quaternion, AxisConventions) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    // The combined rows trace roll, then pitch, then yaw. For {90, 90, 90}, roll takes +X to +Y,
    // pitch takes +Y to +Z and yaw takes +Z back to +X. For {45, 90, 0}, pitch takes +Z to (0,
    // -0.707, 0.707) and yaw then moves the z part onto +X.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw turns +Z towards +X
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},  // pitch looks down
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},  // roll turns +X towards +Y
        {{0, 90, 0}, Vector3::right(), Vector3::back()},
        {{90, 0, 0}, Vector3::up(), Vector3::forward()},
        // Roll, then pitch, then yaw: forward is unaffected by roll.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 90, 90}, Vector3::right(), Vector3::right()},
        {{45, 90, 0}, Vector3::forward(), Vector3(0.70710678f, -0.70710678f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler));
        EXPECT_TRUE(near(Quaternion::euler(c.euler) * c.in, c.out));
    }
}

TEST(Quaternion, EulerComposesYawPitchRoll) {
    // Three different angles, none of them zero, so that a swapped order of factors gives a
    // different rotation.
    const float x = 30.0f, y = 45.0f, z = 60.0f;
    const Quaternion composed = Quaternion::angleAxis(y, Vector3::up()) *
                                Quaternion::angleAxis(x, Vector3::right()) *
                                Quaternion::angleAxis(z, Vector3::forward());
    EXPECT_TRUE(near(Quaternion::euler(x, y, z), composed));
    // q1 * q2 applies q2 first.
    const Vector3 v{0.3f, -1.2f, 2.0f};
    const Quaternion a = Quaternion::euler(10, 20, 30), b = Quaternion::euler(-40, 50, 5);
    EXPECT_TRUE(near((a * b) * v, a * (b * v)));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 out;  // in [0, 360)
    };
    // At straight down or up only one combination of yaw and roll counts: 30 - 40 = -10, which is
    // 350, when looking down, and 30 + 40 = 70 when looking up. The other rows wrap each angle, so
    // 370 becomes 10 and -30 becomes 330.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 370, 0}, {10, 10, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89.5f, 200, 300}, {270.5f, 200, 300}},
        {{0, 0, 179}, {0, 0, 179}},
        {{0, 359.99f, 0}, {0, 359.99f, 0}},
        // Straight down or up: roll folds into yaw.
        {{90, 30, 40}, {90, 350, 0}},
        {{-90, 30, 40}, {270, 70, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const Vector3 e = Quaternion::euler(c.in).eulerAngles();
        // The difference is taken round the circle, so 359.999 passes for an expected 0.
        EXPECT_NEAR(math::deltaAngle(e.x, c.out.x), 0.0f, 1e-2f);
        EXPECT_NEAR(math::deltaAngle(e.y, c.out.y), 0.0f, 1e-2f);
        EXPECT_NEAR(math::deltaAngle(e.z, c.out.z), 0.0f, 1e-2f);
        // The range needs its own check, because the circular comparison above would also accept
        // 360 or a negative angle.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST(Quaternion, EulerAnglesOfAnyRotationRebuildIt) {
    // Pitch beyond 90 and straight up/down come back as a different but equal triple.
    const Vector3 inputs[] = {{120, 30, 40}, {90, 30, 40},    {-90, 10, 70},
                              {180, 0, 0},   {200, 100, -50}, {89.99f, 45, 10}};
    for (const Vector3& in : inputs) {
        SCOPED_TRACE(::testing::PrintToString(in));
        const Quaternion q = Quaternion::euler(in);
        // Compares the rotations rather than the angles: {120, 30, 40} and {60, 210, 220}, for
        // instance, are the same rotation.
        EXPECT_TRUE(near(Quaternion::euler(q.eulerAngles()), q, 1e-4f));
    }
}

TEST(Quaternion, LookRotationFacesDirection) {
    // None of the results may depend on the length of the direction. The last three lie on or
    // close to the vertical, where up gives no usable sideways axis, so only facing and unit
    // length are checked for them.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3},     {-4, -1, 0.5f},
                            {0, 1, 0}, {0, -5, 0}, {0.001f, 1, 0}};
    for (const Vector3& d : dirs) {
        SCOPED_TRACE(::testing::PrintToString(d));
        const Quaternion q = Quaternion::lookRotation(d);
        EXPECT_TRUE(near(q * Vector3::forward(), d.normalized()));
        EXPECT_NEAR(Quaternion::dot(q, q), 1.0f, 1e-5f);
        // Right stays horizontal whenever up is well defined.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);
        }
    }
    // A zero vector has no direction to face, and the result must be exactly identity.
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_TRUE(near(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0)));
    // The second argument chooses the roll: looking along +Z with +X as up must carry the
    // rotation's own up axis onto +X.
    EXPECT_TRUE(near(Quaternion::lookRotation(Vector3::forward(), Vector3::right()) * Vector3::up(),
                     Vector3::right()));
}

TEST(Quaternion, FromToRotation) {
    // Opposite directions have a zero cross product, so the axis of the half turn has to come from
    // elsewhere. Lengths differ on purpose, which is why both sides are normalized in the check.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                {{0, 0, 1}, {0, 0, -1}},
                                {{1, 0, 0}, {-2, 0, 0}},
                                {{1, 2, 3}, {-3, 0.5f, 1}},
                                {{0, 3, 0}, {0, 3, 0}}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(::testing::PrintToString(p[0]) + " -> " + ::testing::PrintToString(p[1]));
        EXPECT_TRUE(
            near(Quaternion::fromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized()));
    }
}

TEST(Quaternion, SlerpHalfwayAndShortestPath) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::euler(0, 90, 0);
    EXPECT_TRUE(near(Quaternion::slerp(a, b, 0.5f), Quaternion::euler(0, 45, 0)));
    // A factor of 3 is clamped to 1 and ends at b, while the unclamped form carries on past it:
    // twice 90 degrees is 180.
    EXPECT_TRUE(near(Quaternion::slerp(a, b, 3.0f), b));
    EXPECT_TRUE(near(Quaternion::slerpUnclamped(a, b, 2.0f), Quaternion::euler(0, 180, 0)));

    // 350 degrees of yaw is 10 the other way; -b is the same rotation as b.
    const Quaternion c = Quaternion::euler(0, 350, 0);
    const Quaternion negC{-c.x, -c.y, -c.z, -c.w};
    for (const Quaternion& target : {c, negC}) {
        EXPECT_TRUE(near(Quaternion::slerp(a, target, 0.5f), Quaternion::euler(0, -5, 0)));
        EXPECT_TRUE(near(Quaternion::lerp(a, target, 0.5f), Quaternion::euler(0, -5, 0), 1e-4f));
    }
    // Nearly equal inputs must not divide by sin(0).
    const Quaternion d = Quaternion::euler(0, 0.001f, 0);
    EXPECT_TRUE(near(Quaternion::slerp(a, d, 0.5f), Quaternion::euler(0, 0.0005f, 0)));
}

TEST(Quaternion, AngleInverseAndRotateTowards) {
    const Quaternion a = Quaternion::euler(10, 20, 30);
    const Quaternion b = Quaternion::euler(0, 20, 0) * Quaternion::euler(70, 0, 0);
    // The angle is that of the shorter way round, so a yaw of 270 below measures 90.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90.0f,
                1e-4f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90.0f,
                1e-3f);
    EXPECT_NEAR(Quaternion::angle(a, a), 0.0f, 1e-3f);
    EXPECT_TRUE(near(a.inverse() * a, Quaternion::identity()));
    EXPECT_TRUE(near(a * a.inverse() * Vector3(1, 2, 3), Vector3(1, 2, 3)));

    const Quaternion step = Quaternion::rotateTowards(a, b, 5.0f);
    EXPECT_NEAR(Quaternion::angle(a, step), 5.0f, 1e-3f);
    // A step limit larger than the angle between the two must land on b and not pass it.
    EXPECT_TRUE(near(Quaternion::rotateTowards(a, b, 1000.0f), b));
}

TEST(Quaternion, ApproxEqualTreatsNegatedAsSame) {
    const Quaternion q = Quaternion::euler(10, 20, 30);
    EXPECT_TRUE(approxEqual(q, Quaternion{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_FALSE(approxEqual(q, Quaternion::euler(10, 20, 31)));
    EXPECT_EQ(Quaternion{}, Quaternion::identity());
    // A quaternion of zero length cannot be scaled to unit length, so it falls back to identity.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
    EXPECT_EQ(Quaternion::angleAxis(30.0f, Vector3::zero()), Quaternion::identity());
    float deg = 0;
    Vector3 axis;
    // The axis goes in with length 2 and must come back with length 1, the angle unaffected.
    Quaternion::angleAxis(40.0f, Vector3(0, 2, 0)).toAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 40.0f, 1e-4f);
    EXPECT_TRUE(near(axis, Vector3::up()));
}

}  // namespace
}  // namespace ember
