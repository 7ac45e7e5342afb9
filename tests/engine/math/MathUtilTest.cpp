/*
 * Holds the scalar helpers to exact results at their edges: ties, wrap-around, empty ranges,
 * overflow and zero time steps. Most tests walk a small table or a list of direct calls; the
 * damping test alone carries state from call to call.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace ember::math {
namespace {

TEST(MathUtil, RoundHalfEvenSendsHalvesToEvenNeighbour) {
    struct Case {
        float in;
        float out;
    };
    // 0.49999997 and 8388609 catch rounding done as floor(x + 0.5): in float the sums round up to
    // 1 and 8388610, so both results would be one too high.
    const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},        {2.5f, 2.0f},
                          {3.5f, 4.0f},   {-0.5f, 0.0f},       {-1.5f, -2.0f},
                          {-2.5f, -2.0f}, {0.49999997f, 0.0f}, {2.5000002f, 3.0f},
                          {-2.7f, -3.0f}, {1e9f, 1e9f},        {8388609.0f, 8388609.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(roundHalfEven(c.in), c.out);
        EXPECT_EQ(roundToIntHalfEven(c.in), static_cast<int>(c.out));
    }
    // Needed separately because -0.0 == 0.0 passes the comparison above.
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.5f)));
}

TEST(MathUtil, IntConversionsSaturate) {
    EXPECT_EQ(floorToInt(-1.5f), -2);
    EXPECT_EQ(ceilToInt(-1.5f), -1);
    // 3e9 does not fit an int, and a plain cast would be undefined behaviour, so the result stops
    // at the limit. NaN becomes 0.
    EXPECT_EQ(floorToInt(3e9f), INT_MAX);
    EXPECT_EQ(ceilToInt(-3e9f), INT_MIN);
    EXPECT_EQ(roundToIntHalfEven(NAN), 0);
}

TEST(MathUtil, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float from, to, delta;
    };
    // Results lie above -180 and up to +180, so a half turn is positive whichever way it is asked:
    // 0 to -180 gives 180. From 0 to 181 the short way is -179.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180},    {180, 0, 180},
                          {0, -180, 180}, {0, 540, 180}, {720, 30, 30},    {-30, 30, 60},
                          {0, 181, -179}, {90, 90, 0},   {0, 1e-7f, 1e-7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(deltaAngle(c.from, c.to), c.delta, 1e-4f);
    }
    // Tiny negative differences must not wrap to +360.
    EXPECT_LE(deltaAngle(1e-7f, 0.0f), 0.0f);
}

TEST(MathUtil, LerpAngleCrossesZero) {
    // Start plus a share of the shortest difference, not wrapped afterwards: 350 + 0.5 * 20 is
    // 360, not 0, and 0 to 270 ends at -90.
    EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(0, 270, 1.0f), -90.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(0, 90, 2.0f), 90.0f, 1e-4f);  // t is clamped
}

TEST(MathUtil, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(repeat(7.5f, 3.0f), 1.5f);
    EXPECT_FLOAT_EQ(repeat(-0.5f, 3.0f), 2.5f);
    // 360 - 1e-7 rounds to 360 in float, yet the result must stay below the length.
    EXPECT_LT(repeat(-1e-7f, 360.0f), 360.0f);
    struct Case {
        float t, out;
    };
    // With length 2 the value rises and falls over a period of 4, so 3 gives 1 and 4 gives 0.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}, {2.5f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(pingPong(c.t, 2.0f), c.out);
    }
    EXPECT_EQ(pingPong(5.0f, 0.0f), 0.0f);
}

TEST(MathUtil, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(moveTowards(-9.5f, -10.0f, 3.0f), -10.0f);
    EXPECT_EQ(moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step of 30 exceeds the 20 degrees left, so the target itself comes back, as 10 and not
    // 370.
    EXPECT_EQ(moveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(MathUtil, InterpolationEdges) {
    EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(inverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ(inverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(smoothStep(10.0f, 20.0f, 0.0f), 10.0f);
    EXPECT_EQ(smoothStep(10.0f, 20.0f, 0.5f), 15.0f);
    EXPECT_EQ(smoothStep(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_LT(smoothStep(0.0f, 1.0f, 0.1f), 0.1f);  // eases in
    EXPECT_EQ(clamp(7, 0, 5), 5);
    EXPECT_EQ(sign(0.0f), 1.0f);
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(-2.0f), -1.0f);
    // The tolerance grows with the values: a difference of 1 passes at a million, while 0.001
    // fails at 1.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 1.0f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
}

TEST(MathUtil, SmoothDampSettlesOnTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int frame = 0; frame < 600; ++frame) {
        // The velocity is passed by reference and must be kept between calls, as each step
        // continues from it.
        value = smoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    // maxSpeed caps the approach; a zero time step changes nothing.
    velocity = 0.0f;
    const float capped = smoothDamp(0.0f, 1000.0f, velocity, 0.1f, 0.1f, 5.0f);
    // 5 units per second over 0.1 s allow a move of at most 0.5.
    EXPECT_LE(capped, 0.5f + 1e-4f);
    float v2 = 3.0f;
    EXPECT_EQ(smoothDamp(1.0f, 2.0f, v2, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(v2, 3.0f);
}

}  // namespace
}  // namespace ember::math
