/*
 * Checks the vector operations with small inputs whose results can be worked out by hand, using
 * exact equality where no rounding is expected and a tolerance elsewhere. Zero vectors recur as
 * input, since normalizing, measuring an angle or projecting would otherwise divide by zero.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include "engine/math/MathTestUtil.h"

namespace ember {
namespace {

TEST(Vector3, NormalizedKeepsZeroAndDropsTinyVectors) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    // A vector this short counts as having no direction and becomes zero instead of being scaled
    // up to length 1.
    EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).normalized(), Vector3::zero());
    EXPECT_TRUE(near(Vector3(0.0f, 3.0f, 4.0f).normalized(), Vector3(0.0f, 0.6f, 0.8f)));
    Vector3 v{2.0f, 0.0f, 0.0f};
    v.normalize();
    EXPECT_EQ(v, Vector3::right());
    EXPECT_TRUE(near(Vector2(3.0f, 4.0f).normalized(), Vector2(0.6f, 0.8f)));
    EXPECT_EQ(Vector2(1e-6f, 0.0f).normalized(), Vector2::zero());
}

TEST(Vector3, CrossFollowsLeftHandedAxes) {
    EXPECT_EQ(cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

TEST(Vector3, AngleIsPreciseAndSafe) {
    EXPECT_FLOAT_EQ(angle(Vector3::forward(), Vector3::right()), 90.0f);
    EXPECT_FLOAT_EQ(angle(Vector3::forward(), Vector3::back() * 5.0f), 180.0f);
    // For so small an angle the cosine differs from 1 by only 5e-7, a few float steps, so an
    // arccosine of a float dot product would miss this tolerance. The expected value is 0.001
    // radians in degrees.
    EXPECT_NEAR(angle(Vector3::forward(), Vector3(0.0f, 0.001f, 1.0f)), 0.0572958f, 1e-5f);
    EXPECT_EQ(angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()),
                    90.0f);
}

TEST(Vector3, MoveTowardsStopsAtTarget) {
    const Vector3 target{10.0f, 0.0f, 0.0f};
    EXPECT_EQ(moveTowards(Vector3::zero(), target, 4.0f), Vector3(4.0f, 0.0f, 0.0f));
    // Only 2 units remain and the step is 4, so the result is the target itself, without
    // overshoot.
    EXPECT_EQ(moveTowards(Vector3(8.0f, 0.0f, 0.0f), target, 4.0f), target);
    EXPECT_EQ(moveTowards(target, target, 4.0f), target);
}

TEST(Vector3, ProjectionsAndClamping) {
    const Vector3 v{3.0f, 4.0f, 5.0f};
    // The normal has length 2 to show that it need not be a unit vector: 8 / 4 * 2 gives the 4
    // along y.
    EXPECT_EQ(projectOnPlane(v, Vector3::up() * 2.0f), Vector3(3.0f, 0.0f, 5.0f));
    EXPECT_EQ(project(v, Vector3::up() * 2.0f), Vector3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(projectOnPlane(v, Vector3::zero()), v);
    EXPECT_TRUE(near(clampMagnitude(Vector3(0.0f, 3.0f, 4.0f), 1.0f), Vector3(0.0f, 0.6f, 0.8f)));
    EXPECT_EQ(clampMagnitude(v, 100.0f), v);
    EXPECT_EQ(reflect(Vector3(1.0f, -1.0f, 0.0f), Vector3::up()), Vector3(1.0f, 1.0f, 0.0f));
}

TEST(Vector3, ComponentWiseAndInterpolation) {
    const Vector3 a{1.0f, 5.0f, -2.0f};
    const Vector3 b{3.0f, 2.0f, -4.0f};
    EXPECT_EQ(min(a, b), Vector3(1.0f, 2.0f, -4.0f));
    EXPECT_EQ(max(a, b), Vector3(3.0f, 5.0f, -2.0f));
    EXPECT_EQ(scale(a, b), Vector3(3.0f, 10.0f, 8.0f));
    EXPECT_EQ(lerp(a, b, 2.0f), b);
    // Per component: 1 + 2 * 2 = 5, 5 - 2 * 3 = -1 and -2 - 2 * 2 = -6.
    EXPECT_EQ(lerpUnclamped(a, b, 2.0f), Vector3(5.0f, -1.0f, -6.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(Vector2::lerp(Vector2::zero(), Vector2::one(), -1.0f), Vector2::zero());
}

TEST(Vector3, SmoothDampReachesTarget) {
    Vector3 pos = Vector3::zero();
    Vector3 velocity;
    const Vector3 target{3.0f, -2.0f, 6.0f};
    // The velocity is carried from call to call, so one variable has to serve the whole movement.
    // 600 steps are 10 seconds, fifty times the smoothing time.
    for (int i = 0; i < 600; ++i) pos = Vector3::smoothDamp(pos, target, velocity, 0.2f, 1 / 60.0f);
    EXPECT_TRUE(near(pos, target, 1e-3f));
}

}  // namespace
}  // namespace ember
